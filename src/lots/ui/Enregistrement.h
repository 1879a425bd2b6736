#pragma once
struct ContexteExecution;
struct VersionLogiciel;

// Registers the windows of the lot and file formatting (see
// common/Gestionnaires.h): M_VIT_CL for CFL and CHN, the lot preview and
// the file message zone. The program's version goes into the default
// message of each file.
void EnregistrerLots(ContexteExecution& ctx, const VersionLogiciel& version);
