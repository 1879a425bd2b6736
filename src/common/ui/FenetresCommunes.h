#pragma once
// What the windows of every subsystem share.
#include "platform/dialogs/ui/Twips.h"
