/*
 * Exports under an unmangled name the static table, filled in field order, that leads to the
 * module's connection and its GMime functions.
 */
#include "platform/messagerie/Module.h"
#include "platform/messagerie/module/ModuleInterne.h"

extern "C" __attribute__((visibility("default"))) const ServicesMessagerie* carvonel_services_messagerie() {
    static const ServicesMessagerie services{kVersionServicesMessagerie, &NouvelleLiaisonQt,
                                             &LireMessageGMime, &ConstruireMessageLotGMime,
                                             &LireMessageFichierGMime};
    return &services;
}
