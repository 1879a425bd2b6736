#pragma once
// A report layout: what a report file of the program directory describes.
// The files are XML text of our own (one per report of the catalogue, under
// the catalogue's file names); the engine reads one per print job.
//
//   <etat nom="Quittance" papier="A4" orientation="portrait" marges="15 15 15 15"
//         police="DejaVu Sans,9" sansDonnees="refuser">
//     <table nom="SQLEditFacture" tri="NoFeuille">     the first table gives the rows
//                                                      ("Champ desc" sorts from the highest)
//       <filtre champ="NoFeuille" parametre="NoFeuille"/>
//     </table>
//     <table nom="Autre"/>                            further tables: their first row
//     <formule nom="Imp_IdentPS" defaut="1"/>          values the program may set
//     <calcul nom="Reste" expression="MontantTotal - MontantAMO"/>
//     <somme nom="TotalLot" champ="Montant Total" niveau="groupe"/>  or compte="oui"
//     <groupe champ="IdLot"/>
//     <enteteEtat hauteur="20"> elements </enteteEtat>
//     <entetePage/> <enteteGroupe/> <detail/> <piedGroupe/> <piedEtat/> <piedPage/>
//   </etat>
//
// Lengths are millimetres from the top left corner of the band, the band
// starting at the left margin. Elements:
//   <texte x y l h police="famille,taille,gras,italique" align="gauche|centre|droite"
//          cadre="oui" visible="condition">modèle</texte>
//   <ligne x1 y1 x2 y2 epaisseur/>   <cadre x y l h epaisseur fond="#rrggbb"/>
// A text's model mixes plain text and fields between braces: {Champ} or
// {Champ:format} (a field of the current row, a calcul, a somme or a field
// of a further table written "Table.Champ"), {@Formule}, {#Page},
// {#Pages}, {#DateImpression}. Formats: montant ("1 234,50"), montant0
// ("1234,50"), date ("31/12/2024"), entier, choix(A=texte;B=texte).
// A condition is a name (true when not null, not empty, not zero), "!name",
// "name=value" or "name!=value".
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace etats {

struct Police {
    QString famille;
    double taille = 9;
    bool gras = false;
    bool italique = false;
};

enum class Alignement { Gauche, Centre, Droite };

struct Element {
    enum class Sorte { Texte, Ligne, Cadre };
    Sorte sorte = Sorte::Texte;
    QRectF zone;    // texte, cadre: x, y, l, h; ligne: from (x1,y1) to (x2,y2) as a rect
    QString modele; // texte
    Police police;  // texte
    Alignement alignement = Alignement::Gauche;
    bool encadre = false;   // texte
    double epaisseur = 0.2; // ligne, cadre, border of a framed text (mm)
    std::optional<QColor> fond;
    QString visible; // condition; empty: always
};

struct Bande {
    double hauteur = 0;
    bool sautPageAvant = false;
    bool sautPageApres = false;
    QString visible;
    QList<Element> elements;
    bool presente = false; // declared in the file
};

struct Filtre {
    QString champ;
    QString operateur = QStringLiteral("="); // =, <>, <, <=, >, >=
    QString parametre;
    bool facultatif = false; // not applied when the job gives no value
};

struct Table {
    QString nom;
    QStringList tri; // fields of the order of the rows ("Champ desc": from the highest)
    // The parameter that gives the order chosen by the run, written as
    // `tri` and put before it: a shared saved query never carries one
    // workstation's order.
    QString triParametre;
    QList<Filtre> filtres;
};

struct Formule {
    QString nom;
    QString defaut; // formula text, as the program sets it
};

struct Calcul {
    QString nom;
    // Fields added or subtracted: "+Champ" or "-Champ", in order.
    QStringList termes;
};

struct Somme {
    QString nom;
    QString champ; // empty for a count
    bool compte = false;
    bool parGroupe = false; // reset at each group, else over the whole report
};

enum class Orientation { Portrait = 1, Paysage = 2 };

struct Modele {
    QString nom;
    QString papier = QStringLiteral("A4");
    Orientation orientation = Orientation::Portrait;
    double margeGauche = 10, margeHaute = 10, margeDroite = 10, margeBasse = 10;
    Police police{QStringLiteral("DejaVu Sans"), 9, false, false};
    bool refuserSansDonnees = false;
    QList<Table> tables;
    QList<Formule> formules;
    QList<Calcul> calculs;
    QList<Somme> sommes;
    QString champGroupe;
    Bande enteteEtat, entetePage, enteteGroupe, detail, piedGroupe, piedEtat, piedPage;
};

// Reads a layout file. nullopt, with the reason in `erreur`, when the file
// cannot be read or is not a layout.
std::optional<Modele> lireModele(const QString& chemin, QString* erreur = nullptr);
std::optional<Modele> lireModeleTexte(const QByteArray& xml, QString* erreur = nullptr);

// "famille,taille,gras,italique" over a base font (an empty family or size
// keeps the base's).
Police policeDepuisTexte(const QString& texte, const Police& base);

// A page size in millimetres for a paper name (A4, A5, A3, Letter, Legal),
// portrait; A4 for any other name.
QSizeF taillePapier(const QString& papier);

} // namespace etats
