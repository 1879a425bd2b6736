#pragma once
// The connection settings of the mail networks, one section per network in
// VIT_APP.INI (Internet, Santeffi, Qualitrans, OCT Medsyn) or VIT_WS.INI
// (Wanadoo Santé, Libéralis), in the exchange directory. The mailbox
// password is kept there as typed: the files are made readable by their
// owner only, and the password is never traced.
#include <QString>
#include <cstdint>

namespace dialogues {
class Dialogues;
}

struct ParametresReseau {
    QString ConnexionDistante;
    QString ServeurSMTP;
    QString ServeurPOP3;
    QString LoginPOP3;
    QString MotdePassePOP3;
    QString E_Mail;
    // The fixed recipient of networks 6, 9 and 10 (read only; the
    // network's own address when empty).
    QString Destinataire;
};

// The network kinds whose settings live in VIT_APP.INI, and in VIT_WS.INI.
bool ReseauVitAPP(std::int32_t type);
bool ReseauVitWS(std::int32_t type);
// The section of the kind; empty for a kind VIT_APP.INI does not know.
QString SectionVitAPP(std::int32_t type);
QString SectionVitWS(std::int32_t type);

// The path of the file in the exchange directory (its name found in any
// case; the usual spelling when there is none yet).
QString CheminVitAPP(const QString& repEchange);
QString CheminVitWS(const QString& repEchange);

// Fills the fields from the kind's section; a key missing or empty leaves
// its field as it was. The WS reader then gives the network's default
// servers to empty server fields.
void LireParametresReseauAPP(const QString& repEchange, std::int32_t type, ParametresReseau& p);
void LireParametresReseauWS(const QString& repEchange, std::int32_t type, ParametresReseau& p);

// Writes the six keys of the kind's section. A kind VIT_APP.INI does not
// know says "Mauvais Appel de MAJ_VitAPP" and writes nothing. The file is
// created when missing, owner-only, and made owner-only when it was not.
void MAJ_VitAPP(dialogues::Dialogues& ihm, const QString& repEchange, std::int32_t type,
                const ParametresReseau& p);
void MAJ_VitWS(const QString& repEchange, std::int32_t type, const ParametresReseau& p);

// At the window's load: a missing file is made with the kind's section
// of empty values.
void PreparerFichierReseau(dialogues::Dialogues& ihm, const QString& repEchange, std::int32_t type);
