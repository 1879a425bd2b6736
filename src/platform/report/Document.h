#pragma once
// A report laid out into pages: what every output (preview, printer, PDF,
// picture and the text and spreadsheet exports) is made from.
#include "platform/db/Valeur.h"
#include "platform/report/Modele.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace etats {

struct Objet {
    Element::Sorte sorte = Element::Sorte::Texte;
    QRectF zone; // millimetres from the page's top left corner
    QString texte;
    Police police;
    Alignement alignement = Alignement::Gauche;
    bool encadre = false;
    double epaisseur = 0.2;
    std::optional<QColor> fond;
    // The field's own value when the text shows one field alone (a number
    // stays a number in a spreadsheet); Null otherwise.
    db::Valeur valeur;
};

struct Page {
    QList<Objet> objets;
};

struct Document {
    QString nom;
    QSizeF taille; // millimetres, as oriented
    Orientation orientation = Orientation::Portrait;
    double margeGauche = 0;
    QList<Page> pages;
    int enregistrements = 0; // rows of the report's first table
    // Pages handed out one at a time as they were laid out (the document
    // then holds none of them).
    int pagesDonnees = 0;
};

} // namespace etats
