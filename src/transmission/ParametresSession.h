#pragma once
// The transmission settings a session reads once, when its window is first
// activated: the professional, the emitter, the teletransmission directory
// and its options from the local base, the partners' kit directories from
// VORARA.INI. A failing check gives a code, and the code its answer line.
#include <QString>
#include <cstdint>

struct ContexteExecution;

struct ParametresSession {
    QString NomPS;
    QString NoIdentificationPS; // 10 digits
    QString NoEmetteur;
    QString RepTeletransmission; // ends with "/"
    bool AfficherTrace = false;
    bool AvisSuccesDemande = false;
    QString ExtensionRetour;
    QString RepEmissionPartenaire;
    QString RepEmissionRC;
    QString RepRecepART;
    QString RepRecepNOE;
    QString RepRecepROC;
    QString RepRecepME;
    QString RepRecepMUT;
    QString NoThales;
};

// 0 when the settings are usable, else the code of the failing check.
std::int32_t LectureParametres(ContexteExecution& ctx, std::int32_t type, ParametresSession& p);

// The answer line of a code ("ERR0808 Nom Prenom PS Non initialisé "), and
// the text alone for the box. Code 5 names the directory.
QString CodeErreurParametres(std::int32_t code);
QString TexteErreurParametres(std::int32_t code, const QString& repertoire);

// "Emetteur <n>" CR LF the professional, and the Intranet user when set.
QString LibelleEmetteur(const QString& legende, const ParametresSession& p);
