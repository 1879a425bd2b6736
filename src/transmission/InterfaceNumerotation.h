#pragma once
// The dial-up control's members as the program uses them, in C: one
// control instance per handle; its target list (ListeCible) is read item by
// item; texts are 8-bit, owned by the library. Composer returns at once and
// the progress comes back through the state-change callback, run from the
// program's event loop, never before Composer has returned.
#include <cstdint>

extern "C" {
using CIRAS_EtatChange_t = void (*)(void* contexte, std::int32_t etat, std::int32_t erreur);

using CIRAS_Creer_t = std::int32_t (*)();
using CIRAS_Detruire_t = void (*)(std::int32_t controle);
using CIRAS_SurEtatChange_t = void (*)(std::int32_t controle, CIRAS_EtatChange_t rappel, void* contexte);
// ListerEntrees / ListerConnexions: the number of items put in the target list.
using CIRAS_Lister_t = std::int32_t (*)(std::int32_t controle);
using CIRAS_Cible_t = const char* (*)(std::int32_t controle, std::int32_t index);
using CIRAS_ChargerParametresEntree_t = void (*)(std::int32_t controle, const char* entree);
// Texts: 1 NomEntree, 2 NomUtilisateur, 3 MotDePasse.
using CIRAS_FixerTexte_t = void (*)(std::int32_t controle, std::int32_t quoi, const char* texte);
using CIRAS_LireTexte_t = const char* (*)(std::int32_t controle, std::int32_t quoi);
using CIRAS_Composer_t = void (*)(std::int32_t controle);
using CIRAS_HandleDeConnexion_t = std::int32_t (*)(std::int32_t controle, const char* entree);
using CIRAS_FixerHandleConnexion_t = void (*)(std::int32_t controle, std::int32_t handle);
using CIRAS_Raccrocher_t = std::int32_t (*)(std::int32_t controle);
}

#define CARVONEL_FICHIER_NUMEROTATION "libnumerotation.so"
