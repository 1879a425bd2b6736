#pragma once
// The windows of the CPS commands, registered by the names the command
// table calls.
#include <functional>

struct ContexteExecution;
class ServicesDemarrage;

// The readings open their own windows (wait, situation choice, boxes):
// `assurerApplication` makes the Qt application before they run.
void EnregistrerFenetresCPS(ContexteExecution& ctx, ServicesDemarrage& services,
                            std::function<void()> assurerApplication);
