#pragma once
// The code lists of the AMC rules and links: stored as "@01@18@" (a
// leading "-" for "every code but these", empty for every code), shown and
// typed as comma lists "1,18".
#include <QString>

// The comma list with the value added at its end when it is not in it yet.
QString AjouteElementListe(const QString& liste, const QString& valeur);
// "@01@18@" (the "-" already removed) as "01,18", or "1,18" for numbers.
QString ListeArobaseVersVirgules(const QString& liste, bool nombres);
// "1, 18 ,19" as "@1@18@19@", or "@01@18@19@" for numbers; "" for no item.
QString ListeVirgulesVersArobase(const QString& liste, bool nombres);
// A stored filter as its option (0 every code, 1 all but the listed ones,
// 2 only them) and its comma list.
struct FiltreCodes {
    int option = 0;
    QString liste;
};
FiltreCodes LireFiltre(const QString& stocke, bool nombres);
// The stored form of an option and a comma list.
QString EcrireFiltre(int option, const QString& liste, bool nombres);
