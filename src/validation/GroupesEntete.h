#pragma once
// The groups that describe the care sheet as a whole, before its
// prestations: each is empty when the sheet does not write it.
#include <QByteArray>

struct ContexteExecution;
struct FeuilleSoins;
struct ReglesGroupesFSE;

struct GroupesEntete {
    QByteArray g100, g1110, g1120, g1130, g1150;
    QByteArray prescription; // 1211, 1212 or 1213
    QByteArray g1220, g1310;
    QByteArray complementaire; // 1321 or 1322
    QByteArray g1410, g1420;
    QByteArray nature; // 1511, 1512 or 1513
    // The acts' exemption groups follow group 1511 only.
    bool nature1511 = false;
};

// False after its message when the sheet is refused: the professional may
// not prescribe the nursing care billed, or the compulsory insurer is
// missing from the dictionary. Sets CodeDestinataire and
// CodeCentreInformatique, and TypeTopMutualiste to "M" when it is not one
// character.
bool ConstruireGroupesEntete(ContexteExecution& ctx, FeuilleSoins& feuille, const ReglesGroupesFSE& regles,
                             GroupesEntete& groupes);
