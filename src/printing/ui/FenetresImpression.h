#pragma once
// The windows of report printing: the engine's preview window, shown
// through the run's dialog layer, and the Qt application its pages need.
#include <functional>

struct ContexteExecution;

void installerFenetresImpression(ContexteExecution& ctx, std::function<void()> assurerApplication = {});
