/*
 * Brings existing bases up to the table layout the program expects, changing definitions and saved
 * queries through db::Base. MiseAJourFormatBase drives it: the reservations table, the AMC_REGLES
 * columns and the report queries are checked first, then the level read by NiveauPatchBase decides
 * whether the list of updates runs. The updates build their fields and indexes with small helpers
 * and look at the present definition before changing it. Failures travel up as false, and the new
 * level is stored when no update gave false. Order matters in the list, since BeneficiairesTLA is
 * created by one update and extended by a later one.
 */
#include "startup/MiseAJourFormat.h"

#include "common/DialoguesCommuns.h"
#include "common/NumeroFacture.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/TravauxImpression.h"
#include "returns/PaiementsTiers.h"

#include <QMetaObject>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

using db::DefinitionChamp;
using db::DefinitionIndex;
using db::DefinitionTable;
using db::TypeChamp;
using db::Valeur;

// Builds a text field. Unless told otherwise it has an empty text as default and accepts the empty
// text, so a caller that wants no default must pass Valeur() explicitly, as cle and
// PatchCotationEditionFacture do.
DefinitionChamp texte(const QString& nom, int taille, const Valeur& defaut = QString(), bool zero = true,
                      bool requis = false) {
    DefinitionChamp c;
    c.nom = nom;
    c.type = TypeChamp::Texte;
    c.taille = taille;
    c.defaut = defaut;
    c.zeroAutorise = zero;
    c.requis = requis;
    return c;
}

// Builds a field of a type that needs no size. An omitted default stays a Valeur without content,
// which differs from passing 0 or false.
DefinitionChamp champ(const QString& nom, TypeChamp type, const Valeur& defaut = {}, bool requis = false) {
    DefinitionChamp c;
    c.nom = nom;
    c.type = type;
    c.defaut = defaut;
    c.requis = requis;
    return c;
}

// A key field: refuses the empty text, has no default.
DefinitionChamp cle(const QString& nom, int taille, bool requis = false) {
    // The fourth argument turns zeroAutorise off. Refusing Null is a separate matter that depends
    // on requis: the keys of BeneficiairesTLA leave it false, that of FACT_TLA sets it.
    return texte(nom, taille, Valeur(), false, requis);
}

// Uniqueness follows the primary flag, so a secondary index made here accepts duplicates. The
// IDLot index of NOEMIE needs that, as several rows can belong to one lot.
DefinitionIndex index(const QString& nom, const QStringList& champs, bool primaire) {
    DefinitionIndex i;
    i.nom = nom;
    i.champs = champs;
    i.primaire = primaire;
    i.unique = primaire;
    return i;
}

// Adds the field; when it was added, gives the rows already there the value
// (Null rows only).
bool ajouterAvecValeur(db::BasesOuvertes& bases, dialogues::Dialogues& ihm, const QString& table,
                       const DefinitionChamp& c, const Valeur& valeur) {
    const db::Base& g = bases.BaseGroupe;
    bool echec = false;
    // The fill depends on the field having been added by this very call: when the field was there
    // already, its rows are left alone, Null ones included. AppendDeleteField gives false both for
    // "nothing to do" and for an error, so the result of this helper comes from echec instead.
    if (AppendDeleteField(ihm, g, table, QStringLiteral("APPEND"), c, echec)) {
        // The names are quoted because some contain a space, such as "Date DepotOCT". The
        // two-argument arg() replaces the markers in one pass, %2 in both its places, while the
        // value itself is bound to the question mark.
        const QString sql =
            QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%2\" IS NULL").arg(g.nomReel(table), c.nom);
        if (g.executer(sql, {valeur}).echec()) echec = true;
    }
    return !echec;
}

// A table creation in the list of updates: it shows nothing.
template <bool (*Creer)(db::BasesOuvertes&)>
bool sansMessage(db::BasesOuvertes& bases, dialogues::Dialogues&) {
    // Creer is a template argument, so each instantiation is an ordinary function with the
    // signature of the Patch functions. That lets creations and patches stand in the same list of
    // function pointers in MiseAJourFormatBase.
    return Creer(bases);
}

// Creates the table when the base lacks it.
bool creerSiAbsente(const db::Base& base, const DefinitionTable& def) {
    // A closed base is a failure, whereas a table found by name is a success whatever its fields
    // are. A field added to a definition here therefore doesn't reach bases that already have the
    // table: it needs an update of its own, as the AMC dates of BeneficiairesTLA have.
    if (!base.ouverte()) return false;
    if (!base.nomReel(def.nom).isEmpty()) return true;
    return base.creerTable(def).ok();
}

} // namespace

// Reads or stores depending on the argument, and 0 has several meanings: a level was stored, the
// row was missing, or the parameters could not be opened. For MiseAJourFormatBase a 0 on reading
// is below the current level, so the updates run; they must therefore bear being run on a base
// that has them already.
std::int16_t NiveauPatchBase(db::BasesOuvertes& bases, std::int16_t niveau) {
    db::Recordset rs;
    if (parametres::OuvrirParametres(bases, rs).echec()) return 0;
    const QString texteNiveau = niveau < 1 ? QStringLiteral("0") : QString::number(niveau);
    const auto lu = parametres::ChercherParametre(bases, CodeParametre::NiveauFormatBases, &rs);
    // Both writing cases meet here. With niveau 0 and no row, "0" is written; with niveau 17, "17"
    // is written whether or not a row was found.
    if (!lu || niveau >= 1) {
        parametres::EcrireParametre(bases, CodeParametre::NiveauFormatBases, texteNiveau, {}, &rs);
        return 0;
    }
    // The bounds are those of std::int16_t, the type that the result is cast to.
    return static_cast<std::int16_t>(ConvertirEntier(lu->texte(), -32768, 32767));
}

// Compares the wanted action with the present definition and calls the engine only when there is
// something to change. An action other than the two known words changes nothing and gives false.
// echec is set on error but not cleared here, so the caller must start it at false and may pass
// the same flag through several calls.
bool AppendDeleteField(dialogues::Dialogues& ihm, const db::Base& base, const QString& table,
                       const QString& action, const DefinitionChamp& c, bool& echec) {
    DefinitionTable def;
    db::Erreur e = base.definitionTable(table, def);
    // A table whose definition can't be read counts as an error and not as a missing field: both
    // branches below require e.ok(), so the error reaches the message unchanged.
    const bool existe = e.ok() && def.champ(c.nom) != nullptr;
    bool fait = false;
    if (e.ok() && action == u"APPEND" && !existe) {
        e = base.ajouterChamp(def.nom, c);
        fait = e.ok();
    } else if (e.ok() && action == u"DELETE" && existe) {
        e = base.supprimerChamp(def.nom, c.nom);
        fait = e.ok();
    }
    if (e.echec()) {
        echec = true;
        ihm.message({QStringLiteral("Anomalie n° : ") + QString::number(e.numero) + kCRLF + e.description +
                         kCRLF + QStringLiteral("(") + action + QStringLiteral(" du champ ") + c.nom +
                         QStringLiteral(" dans ") + table + QStringLiteral(")"),
                     QStringLiteral("Anomalie (Sub AppendDeleteField)"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
    }
    return fait;
}

bool PatchTableEditionFSE(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    const db::Base& g = bases.BaseGroupe;
    const QString table = QStringLiteral("TABLE_EDITION_FSE");
    const QString nomChamp = QStringLiteral("Cmu_Complementaire");
    // Returns false so that a failed search can be shown and answered in one return statement.
    auto signaler = [&](const db::Erreur& e, const QString& quoi, const QString& nom) {
        ihm.message(
            {QStringLiteral("Erreur ") + QString::number(e.numero) + quoi + nom + kCRLF + e.description,
             QStringLiteral("Mise à jour du format de la base de données v_data3.mdb"),
             dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        return false;
    };
    DefinitionTable def;
    if (db::Erreur e = g.definitionTable(table, def); e.echec())
        return signaler(e, QStringLiteral(" lors de la recherche de la table "), table);
    // Points into def, which must stay alive and unchanged as long as c is used.
    const DefinitionChamp* c = def.champ(nomChamp);
    if (!c)
        return signaler(db::erreur(db::code::ElementIntrouvable, nomChamp),
                        QStringLiteral(" lors de la recherche du champ "), nomChamp);
    // No validation rule and False by default; the table is rebuilt only
    // when the field is not so already, so that a second run changes nothing.
    const bool defautFaux = !c->defaut.estNul() && !c->defaut.oui();
    // A Null default is not taken for False: estNul() makes defautFaux false, and the field is
    // then rewritten even when it has no validation rule.
    if (c->regleValidation.isEmpty() && defautFaux) return true;
    // Starting from a copy keeps the field's type, size and other properties; the rule, its text
    // and the default are what changes. A failure of modifierChamp shows no message here and is
    // passed on as false.
    DefinitionChamp voulu = *c;
    voulu.regleValidation.clear();
    voulu.texteValidation.clear();
    voulu.defaut = Valeur(false);
    return g.modifierChamp(def.nom, voulu).ok();
}

// The eight zeros fill the field's whole size and serve twice: as the default of rows to come and
// as the value of the rows present when the field is added.
bool PatchDateDepotOCT(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    return ajouterAvecValeur(bases, ihm, QStringLiteral("FSE_LOT"),
                             texte(QStringLiteral("Date DepotOCT"), 8, QStringLiteral("00000000")),
                             QStringLiteral("00000000"));
}

// Works in three steps that each test the table: the NonAffecte field, the IdRSP counter, then a
// primary key on it. A failure on NonAffecte doesn't stop the other two, but is kept in echec and
// makes the final answer false.
bool PatchPaiementsRSP(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    const db::Base& g = bases.BaseGroupe;
    const QString table = QStringLiteral("PAIEMENTS");
    bool echec = false;
    AppendDeleteField(ihm, g, table, QStringLiteral("APPEND"),
                      champ(QStringLiteral("NonAffecte"), TypeChamp::OuiNon), echec);
    DefinitionTable def;
    if (g.definitionTable(table, def).echec()) return false;
    if (!def.champ(QStringLiteral("IdRSP"))) {
        // No UPDATE gives the rows already there a value, so the primary key created below relies
        // on the counter to number them differently.
        DefinitionChamp id = champ(QStringLiteral("IdRSP"), TypeChamp::Long, {}, true);
        id.compteur = true;
        if (g.ajouterChamp(def.nom, id).echec()) return false;
    }
    // Tested apart from the field: if an earlier run added IdRSP but not its index, this run skips
    // the field and still creates the key.
    bool primaire = false;
    for (const auto& ix : def.index)
        primaire = primaire || ix.primaire;
    // A table that already has a primary key keeps it, as the engine refuses
    // a second one.
    if (!primaire &&
        g.ajouterIndex(def.nom, index(QStringLiteral("PrimaryKey"), {QStringLiteral("IdRSP")}, true)).echec())
        return false;
    return !echec;
}

bool PatchStatutTLA(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    // The first 0 is the default for new rows, the second fills the rows already present, so both
    // kinds start with the same status.
    return ajouterAvecValeur(bases, ihm, QStringLiteral("FSE"),
                             champ(QStringLiteral("StatutTLA"), TypeChamp::Entier, 0), Valeur(0));
}

// Created in the local base, unlike the other tables made in the list, which go to the group base.
// The primary key allows one row per NumFacturation.
bool CreerTableInfosConv(db::BasesOuvertes& bases) {
    DefinitionTable t;
    t.nom = QStringLiteral("INFOS_CONV");
    t.champs = {cle(QStringLiteral("NumFacturation"), 10, true),
                champ(QStringLiteral("Code Specialite"), TypeChamp::Long, {}, true),
                champ(QStringLiteral("Code Conventionnel"), TypeChamp::Long, {}, true),
                champ(QStringLiteral("Code Zone Tarifaire"), TypeChamp::Long, {}, true),
                champ(QStringLiteral("Code zone IK"), TypeChamp::Long, {}, true)};
    t.index = {index(QStringLiteral("PrimaryKey"), {QStringLiteral("NumFacturation")}, true)};
    return creerSiAbsente(bases.BaseLocale, t);
}

// Gives the table as first laid out, without the AMC dates: PatchDatesAMCBeneficiaires adds these
// later in the list, even to a table created in the same run.
bool CreerTableBeneficiairesTLA(db::BasesOuvertes& bases) {
    DefinitionTable t;
    t.nom = QStringLiteral("BeneficiairesTLA");
    t.champs = {cle(QStringLiteral("NumeroImmatriculation"), 15), cle(QStringLiteral("Qualite"), 2),
                cle(QStringLiteral("RangGemellaire"), 2), cle(QStringLiteral("DateNaissance"), 8)};
    for (const auto& [nom, taille] :
         std::initializer_list<std::pair<const char*, int>>{{"NomBeneficiaire", 50},
                                                            {"PrenomBeneficiaire", 50},
                                                            {"RegimeBeneficiaire", 2},
                                                            {"CaisseBeneficiaire", 3},
                                                            {"CentreBeneficiaire", 4},
                                                            {"ContexteFacturation", 2},
                                                            {"DateLectureCarte", 8},
                                                            {"NoCarteVorara", 20}})
        t.champs.push_back(texte(QString::fromLatin1(nom), taille));
    // The card-services buffer holds bytes, as in the bases of a new
    // installation.
    t.champs.push_back(champ(QStringLiteral("BufferGroupeInfo"), TypeChamp::BinaireLong, QByteArray()));
    // The primary key includes Qualite, the second index leaves it out and is not unique. Two rows
    // with the same number, birth date and rank but a different Qualite are thus both accepted,
    // and can be found together without knowing Qualite.
    t.index = {index(QStringLiteral("PrimaryKey"),
                     {QStringLiteral("NumeroImmatriculation"), QStringLiteral("Qualite"),
                      QStringLiteral("RangGemellaire"), QStringLiteral("DateNaissance")},
                     true),
               index(QStringLiteral("Beneficiaire"),
                     {QStringLiteral("NumeroImmatriculation"), QStringLiteral("DateNaissance"),
                      QStringLiteral("RangGemellaire")},
                     false)};
    return creerSiAbsente(bases.BaseGroupe, t);
}

bool CreerTableFactTLA(db::BasesOuvertes& bases) {
    DefinitionTable t;
    t.nom = QStringLiteral("FACT_TLA");
    // No_Facture is required and refuses the empty text, so a row can't be stored without an
    // invoice number, nor two rows under the same one.
    t.champs = {cle(QStringLiteral("No_Facture"), 9, true), champ(QStringLiteral("FactFS"), TypeChamp::Memo),
                champ(QStringLiteral("InfoRecette"), TypeChamp::Memo),
                texte(QStringLiteral("NumFacturation"), 10), texte(QStringLiteral("NumSerieTLA"), 50)};
    t.index = {index(QStringLiteral("PrimaryKey"), {QStringLiteral("No_Facture")}, true)};
    return creerSiAbsente(bases.BaseGroupe, t);
}

bool CreerTableFactTLAErronees(db::BasesOuvertes& bases) {
    DefinitionTable t;
    t.nom = QStringLiteral("FACT_TLA_ERRONEES");
    // The key's two halves differ: NumPSfacturation is required but may be empty text, while
    // NoFacture must have content. As the key is the pair, the same NoFacture can appear under two
    // values of NumPSfacturation.
    t.champs = {texte(QStringLiteral("NumPSfacturation"), 10, QString(), true, true),
                cle(QStringLiteral("NoFacture"), 9, true),
                champ(QStringLiteral("EtatFse"), TypeChamp::Long, 0),
                champ(QStringLiteral("GroupeInfo"), TypeChamp::BinaireLong, QByteArray())};
    for (const auto& [nom, taille] :
         std::initializer_list<std::pair<const char*, int>>{{"NoMutuelle", 50},
                                                            {"NomBeneficiaire", 50},
                                                            {"PrenomBeneficiaire", 50},
                                                            {"NoImmatriculation", 15},
                                                            {"Honoraires", 20},
                                                            {"CoordCaisse", 20},
                                                            {"DateFSE", 8},
                                                            {"Cotation", 255}})
        t.champs.push_back(texte(QString::fromLatin1(nom), taille));
    t.champs.push_back(champ(QStringLiteral("IsCMU"), TypeChamp::OuiNon));
    t.index = {index(QStringLiteral("PrimaryKey"),
                     {QStringLiteral("NumPSfacturation"), QStringLiteral("NoFacture")}, true)};
    return creerSiAbsente(bases.BaseGroupe, t);
}

// The default and the fill differ on purpose of the arguments: new rows get no default, while the
// rows present when the field is added receive QString().
bool PatchCotationEditionFacture(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    return ajouterAvecValeur(bases, ihm, QStringLiteral("EDITIONFACTURE"),
                             texte(QStringLiteral("Cotation"), 255, Valeur()), QString());
}

bool PatchForcageSpecialite(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    return ajouterAvecValeur(bases, ihm, QStringLiteral("CODES ACTES"),
                             champ(QStringLiteral("ForcageSpecialite"), TypeChamp::OuiNon, false),
                             Valeur(false));
}

bool PatchDatesAMCBeneficiaires(db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    bool ok = true;
    // The call stands to the left of && so that the remaining fields are still tried after one has
    // failed; with ok first, the loop would skip them. This needs BeneficiairesTLA to exist, hence
    // its place after the table's creation.
    for (const char* nom : {"DateDebutAMC_1", "DateFinAMC_1", "DateDebutAMC_2", "DateFinAMC_2",
                            "DateDebutAMC_3", "DateFinAMC_3"})
        ok = ajouterAvecValeur(bases, ihm, QStringLiteral("BeneficiairesTLA"),
                               texte(QString::fromLatin1(nom), 12), QString()) &&
             ok;
    return ok;
}

bool CreerIndexNoemieParLot(db::BasesOuvertes& bases) {
    const db::Base& g = bases.BaseGroupe;
    DefinitionTable def;
    if (g.definitionTable(QStringLiteral("NOEMIE"), def).echec()) return false;
    // Searches by content and not by name: an index on IDLot alone is enough, whatever it is
    // called. One that combines IDLot with another field doesn't count, and the index is then
    // added.
    for (const DefinitionIndex& i : def.index)
        if (i.champs.size() == 1 && db::memeNom(i.champs.first(), QStringLiteral("IDLot"))) return true;
    return g.ajouterIndex(def.nom, index(QStringLiteral("IDLot"), {QStringLiteral("IDLot")}, false)).ok();
}

bool ReglesAMCExactes(db::BasesOuvertes& bases) {
    const db::Base& g = bases.BaseGroupe;
    if (!g.ouverte()) return false;
    // A group base without this table has nothing to convert and counts as a success, while a
    // closed base is a failure that the caller traces.
    if (g.nomReel(QStringLiteral("AMC_REGLES")).isEmpty()) return true;
    DefinitionTable def;
    if (g.definitionTable(QStringLiteral("AMC_REGLES"), def).echec()) return false;
    bool ok = true;
    const std::pair<const char*, TypeChamp> voulus[] = {{"Multiplicateur", TypeChamp::Monnaie},
                                                        {"Seuil", TypeChamp::Monnaie},
                                                        {"Plafond", TypeChamp::Monnaie},
                                                        {"Franchise", TypeChamp::Monnaie},
                                                        {"Forfait", TypeChamp::Monnaie}};
    for (const auto& [nom, type] : voulus) {
        const DefinitionChamp* c = def.champ(QString::fromLatin1(nom));
        // Columns that are missing or already of the money type are passed over, so a converted
        // base is not altered again at the next run.
        if (!c || c->type == type) continue;
        // The copy carries the column's other properties over, so that the type alone changes.
        DefinitionChamp exact = *c;
        exact.type = type;
        ok = g.modifierChamp(def.nom, exact).ok() && ok;
    }
    return ok;
}

bool CreerTableReservationsFSE(db::BasesOuvertes& bases) {
    return creerSiAbsente(bases.BaseGroupe, numerofacture::TableReservationsFSE());
}

bool RequetesEtatsAJour(db::BasesOuvertes& bases) {
    bool ok = true;
    // Each query is attempted even after a failure, the last one below included, because the call
    // comes before ok in the conjunction.
    for (const QString& nom : {kRequeteFacture, kRequeteBordereau, kRequeteFSEManuelle})
        ok = AssurerRequete(bases.BaseGroupe, nom, TexteRequeteEtat(nom)).ok() && ok;
    return AssurerRequete(bases.BaseGroupe, retours::kRequeteRSP, retours::kTexteRequeteRSP).ok() && ok;
}

// The first three steps run before the level is looked at, and a failure there is traced without
// stopping what follows. They can't depend on the level, which is kept in the local base while the
// tables and queries they concern are in the group base.
void MiseAJourFormatBase(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                         dialogues::Dialogues& ihm) {
    // Without its bases a run has nothing to bring up to date.
    if (!bases.BaseLocale.ouverte() || !bases.BaseGroupe.ouverte()) return;
    if (!CreerTableReservationsFSE(bases))
        EcrireTrace(requete, horloge,
                    QStringLiteral("Table %1 impossible à créer").arg(numerofacture::kTableReservations));
    if (!ReglesAMCExactes(bases))
        EcrireTrace(requete, horloge,
                    QStringLiteral("Règles AMC non converties en montants exacts : la conversion sera "
                                   "reprise à la prochaine commande"));
    if (!RequetesEtatsAJour(bases))
        EcrireTrace(requete, horloge,
                    QStringLiteral("Requêtes des états non mises à jour : elles le seront à la prochaine "
                                   "commande"));
    // A stored 16 goes on to the updates; 17 or more stops here, so a base with a higher level is
    // neither changed nor marked down.
    if (NiveauPatchBase(bases, 0) >= kNiveauFormatCourant) return;
    // Held in a local variable so that it lives until the function returns, through the whole list
    // of updates.
    const auto attente = ihm.attente({QStringLiteral("Veuillez patienter"),
                                      QStringLiteral("Mise à jour du format de base de données...")});
    EcrireTrace(requete, horloge,
                QStringLiteral("Mise à niveau du format de base v_data3, format N° ") +
                    QString::number(kNiveauFormatCourant));
    using Mise = bool (*)(db::BasesOuvertes&, dialogues::Dialogues&);
    // Turns false at the first failing update and stays so, since each result is combined with it.
    bool toutes = true;
    for (Mise m :
         {PatchTableEditionFSE, PatchDateDepotOCT, PatchPaiementsRSP, PatchStatutTLA,
          sansMessage<CreerTableInfosConv>, sansMessage<CreerTableBeneficiairesTLA>,
          sansMessage<CreerTableFactTLA>, sansMessage<CreerTableFactTLAErronees>, PatchCotationEditionFacture,
          PatchForcageSpecialite, PatchDatesAMCBeneficiaires, sansMessage<CreerIndexNoemieParLot>})
        toutes = m(bases, ihm) && toutes;
    // A single failure leaves the stored level as it was, so the next run goes through the whole
    // list again, including the updates that succeeded; these find their work done.
    if (toutes)
        NiveauPatchBase(bases, kNiveauFormatCourant);
    else
        EcrireTrace(requete, horloge,
                    QStringLiteral("Mise à niveau du format de base incomplète : elle sera reprise à la "
                                   "prochaine commande"));
}
