#pragma once
// The command test console: what its buttons run, independent of the window.
#include <QString>
#include <array>

struct BoutonConsole {
    int index;            // the button's number, which orders the search for the selected one
    const char* libelle;  // designed caption
    const char* commande; // empty: the button runs the empty command (the about box)
};

// In display order: the left column from the top, then the right column.
extern const std::array<BoutonConsole, 30> kBoutonsConsole;

// "LPS - Lecture Carte CPS"; the designed caption alone for the button without a command.
QString LibelleBoutonConsole(const BoutonConsole& bouton);

struct EntreeEssai;
// The caption of a console entry's button, as the command buttons' ("BRM -
// Bordereaux de remise en banque").
QString LibelleEntreeEssai(const EntreeEssai& entree);
inline const QString kTitreCadreEssais = QStringLiteral("Fenêtres sans commande (essais)");

// The line the console runs: the command in place of the leading "???",
// whatever followed them kept. CFL becomes CHN with the chaining box; the
// option "#1" goes right after the command, where the dispatcher reads it.
QString LigneCommandeConsole(const QString& ligneConsole, const QString& commande, bool enchainement,
                             bool avecOption);

QString TexteOptionsCompilation();
