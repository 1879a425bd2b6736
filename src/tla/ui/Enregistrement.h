#pragma once
struct ContexteExecution;

// Registers the portable reader's window: FrmTLA (TLA).
void EnregistrerLecteurPortable(ContexteExecution& ctx);
