/*
 * Turns the sheet-wide data of a care sheet into coded byte groups, the part of the buffer that
 * precedes the prestations. Small builders each shape the sheet's fields into a field list and
 * pass it with the group's number to CoderGroupeChamps; an empty result means that the sheet does
 * not write that group. ConstruireGroupesEntete calls them in turn and stops at the first refusal,
 * which can come from the prescription or from the insurer lookup. Most builders only read the
 * sheet, but the insurer and complementary ones also store values in it. The nature group reports
 * whether it is 1511, which later decides on the acts' exemption groups.
 */
#include "validation/GroupesEntete.h"

#include "cards/CaissesAssurance.h"
#include "cards/GroupesInformation.h"
#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Cles.h"
#include "foundation/Nombres.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "validation/GroupesFSE.h"
#include "validation/MonnaieFSE.h"
#include "validation/ValeursGroupes.h"

using namespace valeurs_groupes;

namespace {

// The card holder's name and first name, "name@first name"; both empty
// without "@".
QByteArray NomPS(const FeuilleSoins& f) {
    const qsizetype a = f.NomPrenomPS.indexOf(u'@');
    return a < 0 ? QByteArray() : Texte(f.NomPrenomPS.left(a));
}
// Splits at the first "@", so a further "@" would stay in the first name.
QByteArray PrenomPS(const FeuilleSoins& f) {
    const qsizetype a = f.NomPrenomPS.indexOf(u'@');
    return a < 0 ? QByteArray() : Texte(f.NomPrenomPS.mid(a + 1));
}

// An identification number and its key: the first 8 characters and the last.
QByteArray NumeroSur8(const QString& numero) {
    return Chiffres(numero.left(8), 8);
}
// Meant for nine characters: "123456789" gives "12345678" and "9". With only eight, the last
// character would serve both as the end of the number and as its key.
QByteArray Cle(const QString& numero) {
    return Chiffres(numero.right(1), 1);
}

QByteArray Groupe1110(const FeuilleSoins& f) {
    // The situation's number as one byte; a number no byte can hold gives an
    // empty field, which the card services refuse by its rank.
    const std::int64_t situation = ValEntier(f.SituationSelectionnee);
    // The field holds the raw byte, not its digits: situation 12 becomes the single byte 0x0C.
    const QByteArray octet =
        situation >= 0 && situation <= 255 ? QByteArray(1, static_cast<char>(situation)) : QByteArray();
    return CoderGroupeChamps(1110, {Chiffres(f.NumeroFSE, 9), "1", Date(f.DateElaboration), octet, {}, {}});
}

QByteArray Groupe1120(const FeuilleSoins& f) {
    const SituationPS& s = f.SituationPS;
    return CoderGroupeChamps(1120, {NumeroSur8(s.NoFacturation), Cle(s.NoFacturation), NomPS(f), PrenomPS(f),
                                    Chiffres(s.CodeConventionnel, 1), Chiffres(s.CodeSpecialite, 2),
                                    Chiffres(s.CodeZoneTarifaire, 2), Chiffres(s.CodeZoneIK, 2),
                                    Chiffres(s.CodeAgrement1, 1), Chiffres(s.CodeAgrement2, 1),
                                    Chiffres(s.CodeAgrement3, 1)});
}

QByteArray Groupe1130(const FeuilleSoins& f) {
    // The birth date by position, so a day or month "00" stays.
    const QString& n = f.DateNaissancePatient;
    // Reads DD/MM/YYYY by position and adds four zeros: "00/00/1950" gives "195000000000". Going
    // through a date type would reject such a birth date.
    const QByteArray naissance = Texte(n.mid(6, 4) + n.mid(3, 2) + n.left(2)) + "0000";
    // Only mode 1 empties the two coverage fields here, whereas the flag of the same name in
    // GroupeNature also covers mode 0. Otherwise a code such as "10100" is split into "1" and
    // "0100".
    const bool sansVorara = f.ModeSecurisation == 1;
    return CoderGroupeChamps(1130, {Texte(f.TypeIdentification), Texte(f.NumeroImmatriculation.left(13)),
                                    Texte(f.NumeroImmatriculation.mid(13, 2)), naissance,
                                    Chiffres(f.RangGemellaire, 1), Chiffres(f.QualiteBeneficiaire, 2),
                                    sansVorara ? QByteArray() : Chiffres(f.CodeCouvertureSoins.left(1), 1),
                                    sansVorara ? QByteArray() : Chiffres(f.CodeCouvertureSoins.right(4), 4),
                                    f.CarnetMedical ? "O" : "N"});
}

QByteArray Groupe1150(const FeuilleSoins& f) {
    const QString& r = f.SituationPS.NoRemplacant;
    // The last character is the key, so at least two are needed for a number to remain; anything
    // shorter means no replacement group.
    if (r.size() <= 1) return {};
    return CoderGroupeChamps(1150, {Texte(r.left(r.size() - 1)), Texte(r.right(1)), NomPS(f), PrenomPS(f)});
}

bool ActeInfirmier(const FeuilleSoins& f) {
    for (int i = 1; i <= f.NbActes && i < static_cast<int>(f.LigneActe.size()); ++i) {
        const QString& code = f.LigneActe[static_cast<std::size_t>(i)].CodeActe;
        if (code == u"AMI" || code == u"SFI") return true;
    }
    return false;
}

// The prescription group, or none; false after the message when the
// professional, his own prescriber, may not prescribe the nursing care.
bool GroupePrescription(ContexteExecution& ctx, const FeuilleSoins& f, QByteArray& groupe) {
    // Cleared first because a true result with an empty group is a valid outcome: the sheet simply
    // has no prescription group.
    groupe.clear();
    const QByteArray reference = Date(f.DateReferenceSoins);
    // Tested before any prescriber, so a dental sheet gets group 1212 with the reference date
    // alone, even if a prescriber is selected.
    if (EstSpecialiteDentaire(f.SpecialitePSFeuille, false)) {
        groupe = CoderGroupeChamps(1212, {reference});
        return true;
    }
    const ListeFeuille& prescripteurs = f.fpComboPrescripteurs;
    const int choisi = prescripteurs.Selection;
    // A selection of -1, or one beyond the rows, counts as no prescriber.
    const bool prescripteurChoisi = choisi >= 0 && choisi < prescripteurs.Lignes.size();
    // Category "AM" comes here with or without a selection, but specialty 21 only with one;
    // without it, specialty 21 goes on to the self-prescription rules below.
    if (ctx.requete.CategoriePS == u"AM" || (prescripteurChoisi && f.SpecialitePSFeuille == 21)) {
        // The validation has refused an auxiliary's sheet without prescriber.
        // Columns "Nom du Médecin", "N° Identif.", "Spécialité".
        struct {
            QString Nom, Identification, Specialite;
        } p;
        if (prescripteurChoisi)
            p = {prescripteurs.cellule(choisi, 0), prescripteurs.cellule(choisi, 1),
                 prescripteurs.cellule(choisi, 2)};
        // Group 1213 differs from 1211 by carrying the prescriber's specialty as well.
        if (f.ChkPrescripteurSalarie)
            groupe = CoderGroupeChamps(1213, {NumeroSur8(p.Identification),
                                              Cle(p.Identification),
                                              Texte(p.Specialite.trimmed()),
                                              reference,
                                              {}});
        else
            groupe =
                CoderGroupeChamps(1211, {NumeroSur8(p.Identification), Cle(p.Identification), reference, {}});
        return true;
    }
    // A reference date equal to the sheet's own date needs no prescription group. This return
    // comes before the nursing check, which therefore applies only when the two dates differ.
    if (reference == Date(f.DateElaboration)) return true;
    const QString& facturation = f.SituationPS.NoFacturation;
    // The check looks at the third character of the billing number, as in "125123456", or at
    // specialty 21, and refuses only if an act is coded exactly "AMI" or "SFI".
    if ((f.SpecialitePSFeuille == 21 || facturation.mid(2, 1) == u"5") && ActeInfirmier(f)) {
        ctx.ihm().message({QStringLiteral("Le prescripteur indiqué n'est pas autorisé à prescrire des soins "
                                          "infirmiers."),
                           QStringLiteral("Habilitation à prescrire"), dialogues::Icone::Exclamation,
                           dialogues::Boutons::OK});
        return false;
    }
    // From here the professional is the prescriber, so the billing number and its key take the
    // prescriber's place.
    groupe = CoderGroupeChamps(1211, {NumeroSur8(facturation), Cle(facturation), reference, {}});
    return true;
}

QByteArray Groupe1220(const FeuilleSoins& f) {
    if (ValEntier(f.Arret1) == 0) return {};
    return CoderGroupeChamps(1220, {Chiffres(f.Arret1, 2), Date(f.Arret2)});
}

// False after the message when the office is missing from the dictionary.
bool Groupe1310(ContexteExecution& ctx, FeuilleSoins& f, QByteArray& groupe) {
    const QByteArray regime = Chiffres(f.CodeRegime, 2);
    const QByteArray caisse = Chiffres(f.CodeCaisse, 3);
    const QByteArray centre = Chiffres(f.CodeCentre, 4);
    // Emptied before the lookup so that codes found at an earlier validation attempt do not linger
    // if the insurer has changed since.
    f.CodeDestinataire.clear();
    f.CodeCentreInformatique.clear();
    if (!RechercheDestinataire(ctx, f.CodeRegime, f.CodeCaisse, f.CodeCentre, f.CodeDestinataire,
                               f.CodeCentreInformatique)) {
        const QString codes = QString::fromLatin1(regime + " - " + caisse + " - " + centre);
        ctx.ihm().message(
            {QStringLiteral("Les coordonnées de l'Assurance Maladie Obligatoire sont inexistantes "
                            "dans la base dictionnaire \r (") +
                 codes + u')',
             QStringLiteral("Coordonnées introuvables"), dialogues::Icone::Exclamation,
             dialogues::Boutons::OK});
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Coordonnées de l'AMO inexistantes dans base v_dico3 (") + codes + u')');
        return false;
    }
    groupe = CoderGroupeChamps(
        1310, {regime, caisse, centre, Texte(f.CodeDestinataire), Texte(f.CodeCentreInformatique)});
    return true;
}

QByteArray GroupeComplementaire(FeuilleSoins& f, const ReglesGroupesFSE& regles) {
    // Only third-party modes 3 and 4 involve a complementary insurer; in the other modes neither
    // 1321 nor 1322 is written.
    if (f.ModeTiersPayant != 3 && f.ModeTiersPayant != 4) return {};
    if (f.TopMutualiste) {
        if (f.TypeTopMutualiste.size() != 1) f.TypeTopMutualiste = QStringLiteral("M");
        return CoderGroupeChamps(1322, {Texte(f.TypeTopMutualiste)});
    }
    return CoderGroupeChamps(
        1321, {Texte(f.TypeContratAMC), Texte(regles.FormatIdentificationMutuelle(f.NumeroAMC, true)),
               Texte(f.NumeroAdherentAMC.left(8)), Texte(f.ZoneLibreAMC1), Texte(f.ZoneLibreAMC2)});
}

QByteArray Groupe1420(const FeuilleSoins& f) {
    // Written in securing modes 0 and 1 only, and not when the supporting document has nature 9.
    if ((f.ModeSecurisation != 0 && f.ModeSecurisation != 1) || f.NaturePieceJustificative == 9) return {};
    // The origin is given for nature 2 alone; for another nature the field stays empty even if the
    // sheet holds one.
    const QByteArray origine = !f.OriginePiece.isEmpty() && f.NaturePieceJustificative == 2
                                   ? Chiffres(f.OriginePiece, 3)
                                   : QByteArray();
    return CoderGroupeChamps(
        1420, {Chiffres(f.NaturePieceJustificative, 1),
               f.DatePieceJustificative.isEmpty() ? QByteArray() : Date(f.DatePieceJustificative), origine});
}

QByteArray GroupeNature(const FeuilleSoins& f, bool& nature1511) {
    // The order of the tests sets the priority: maternity, then work accident, then the default
    // 1511. A maternity flag on a regime 3 sheet is passed over, so the accident test still
    // applies to it.
    nature1511 = false;
    // Maternity insurance does not exist for regime 3.
    if (ValEntier(f.CodeRegime) != 3 && f.FlagMaternite == 1)
        return CoderGroupeChamps(1512, {Date(f.DateMaternite)});
    if (f.FlagAccidentTravail == 1) {
        QString numero = f.NumeroAccidentTravail;
        numero.remove(u' ').remove(u'\t');
        // Number and key are sent together or not at all: any state other than 2 leaves both
        // empty, while the accident date is still written.
        const bool cleJuste = EtatCleNumeroIdentification(f.NumeroAccidentTravail) == 2;
        return CoderGroupeChamps(1513, {Date(f.DateAccidentTravail),
                                        cleJuste ? Texte(numero.left(8)) : QByteArray(),
                                        cleJuste ? Texte(numero.right(1)) : QByteArray()});
    }
    // Reached only when neither maternity nor accident applied. The flag travels through
    // GroupesEntete to the prestations, which then add a group 1820 to each act they write.
    nature1511 = true;
    const bool sansVorara = f.ModeSecurisation == 0 || f.ModeSecurisation == 1;
    return CoderGroupeChamps(1511,
                             {f.FlagAccidentDroitCommun == 1 ? Date(f.DateAccidentDroitCommun) : QByteArray(),
                              sansVorara ? Texte(f.IndicateurAlsaceMoselle) : QByteArray()});
}

} // namespace

bool ConstruireGroupesEntete(ContexteExecution& ctx, FeuilleSoins& feuille, const ReglesGroupesFSE& regles,
                             GroupesEntete& g) {
    // Starts from empty groups, since a refusal below returns with only the first ones filled; the
    // caller must not use them after false.
    g = GroupesEntete();
    g.g100 = CoderGroupeChamps(100, {{}, {}, {}, {}, {}});
    g.g1110 = Groupe1110(feuille);
    g.g1120 = Groupe1120(feuille);
    g.g1130 = Groupe1130(feuille);
    g.g1150 = Groupe1150(feuille);
    // Comes before the insurer lookup, so a sheet refused here keeps the recipient codes it had.
    if (!GroupePrescription(ctx, feuille, g.prescription)) return false;
    g.g1220 = Groupe1220(feuille);
    if (!Groupe1310(ctx, feuille, g.g1310)) return false;
    g.complementaire = GroupeComplementaire(feuille, regles);
    g.g1410 = CoderGroupeChamps(
        1410, {Chiffres(feuille.ModeTiersPayant, 1), {}, Texte(CodeMonnaieFSE(feuille, ctx.requete))});
    g.g1420 = Groupe1420(feuille);
    // Fills two members at once: the group, and the flag that must agree with it.
    g.nature = GroupeNature(feuille, g.nature1511);
    return true;
}
