#pragma once
// The windows of the CPS commands, registered by the names the command
// table calls.
class ServicesProgramme;

void EnregistrerFenetresCPS(ServicesProgramme& services);
