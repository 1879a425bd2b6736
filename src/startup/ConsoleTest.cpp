#include "startup/ConsoleTest.h"

#include "startup/TableCommandes.h"

// Rows follow the display order, not the index: 12 stands between 2 and 6. The indexes run from 0
// to 29 without a repeat. The size is fixed here and in the header, so a new row means changing
// both; a row too few would compile and leave null pointers at the end.
const std::array<BoutonConsole, 30> kBoutonsConsole = {{
    {0, "Lecture Carte CPS", "LPS"},
    {1, "Lecture Carte Assuré Famille", "DVF"},
    {2, "Lecture Carte Assuré Bénéficiaire", "DVB"},
    {12, "Sélection situation bénéficiaire", "SIT"},
    {6, "Identification Organisme Payeur", "IOP"},
    {3, "Feuille de Soins Sécurisée", "SFC"},
    {4, "Feuille de Soins Mode Dégradé", "SFI"},
    {5, "Formatage des Lots", "CFL"},
    {7, "Télétransmission des Fichiers", "XMD"},
    {8, "Gestion des Retours", "NOE"},
    {24, "Tableau de Bord FSE", "TAB"},
    {14, "Règlements  Tiers Payant", "PMT"},
    {11, "Gestion des Paramètres", "PAR"},
    {26, "Fonctionnalités TLA", "TLA"},
    {28, "Gestion Codes Régimes", "RGM"},
    {22, "Lire Date Lecteur", "LDH"},
    {13, "Mise à jour Date Lecteur", "EDH"},
    {18, "Lecture Configuration des API", "CFG"},
    {9, "Téléchargement Logiciel Lecteur", "TEL"},
    {10, "Gestion des Actes", "ACT"},
    {23, "Gestion Tables des Prescripteurs", "GPR"},
    {20, "Gestion de l'Appareillage Radio", "APP"},
    {25, "Gestion des jours fériés spécifiques", "FER"},
    {15, "Mise à jour coordonnées d'une caisse", "CTD"},
    {17, "Gestion des règles de calcul part AMC", "MUT"},
    {16, "Maintenance de la base de données", "MNT"},
    {19, "Libération du Serveur GALSS", "LIB"},
    {21, "Edition Bordereau Noemie RSP", "EBR"},
    {29, "Init Parametres Medecin", "MED"},
    {27, "No Version Carvonel.exe", ""},
}};

QString LibelleBoutonConsole(const BoutonConsole& bouton) {
    const QString libelle = QString::fromUtf8(bouton.libelle);
    const QString commande = QString::fromUtf8(bouton.commande);
    return commande.isEmpty() ? libelle : commande + QStringLiteral(" - ") + libelle;
}

QString LibelleEntreeEssai(const EntreeEssai& entree) {
    return QString::fromLatin1(entree.ligne.code) + QStringLiteral(" - ") + QString::fromUtf8(entree.libelle);
}

QString LigneCommandeConsole(const QString& ligneConsole, const QString& commande, bool enchainement,
                             bool avecOption) {
    // The chaining box changes CFL alone; other commands ignore it.
    QString cmd = (commande == u"CFL" && enchainement) ? QStringLiteral("CHN") : commande;
    // Appended to the end of the whole line, the option would land in the
    // exchange directory as soon as the console was given one.
    if (avecOption) cmd += QStringLiteral("#1");
    return cmd + ligneConsole.mid(3);
}

QString TexteOptionsCompilation() {
    return QStringLiteral("Option Groupement de clients : Non \n"
                          "Sans Gestion des Recettes \n"
                          "Option SanteSurf OCT \n");
}
