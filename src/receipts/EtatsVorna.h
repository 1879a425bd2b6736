#pragma once
// What Vorna was last brought to for each payment, kept in the Vorna folder
// the workstations share (kEtatsVorna) and read or written only under the
// folder's exclusive lock (that of its exchange file): a change that
// another workstation already brought Vorna to, the same in every field,
// is not sent again (Vorna would record it twice).
//
// A payment's state is known only from a command whose report said it
// was accepted. Before a command starts, its payment's state is taken out
// of the file (written and synced first): a run killed after the command,
// a command stopped or refused, leave it unknown, never an older state
// while Vorna may hold the newer one. An unknown state, a file that cannot
// be read or that does not read as this file, are never "already there":
// the line is sent, as without the file.
//
// The file keeps the states last written (kEtatsVornaGardes): a payment
// dropped from it is unknown again.
#include <QString>
#include <optional>

inline const QString kEtatsVorna = QStringLiteral(".VORNA_DB.ETATS");
inline constexpr int kEtatsVornaGardes = 5000;

// The payment a line of VORNA.EXP ("PMT:", "MOD:" or "SUP:" and its
// record) names in Vorna: its practitioner, export index and number;
// empty when the record does not name them.
QString CleEtatVorna(const QString& ligne);

// The state in which an accepted line leaves its payment in Vorna.
QString EtatApresLigne(const QString& ligne);

// The payment's state as a command accepted left it; nullopt when it is
// not known. `repVorna` ends with "/".
std::optional<QString> EtatVornaConnu(const QString& repVorna, const QString& cle);

// Records the payment's state (`etat` empty: unknown from now on), the
// file synced with its folder; false when that could not be done,
// `raison` (when given) then saying why in French.
bool NoterEtatVorna(const QString& repVorna, const QString& cle, const QString& etat,
                    QString* raison = nullptr);
