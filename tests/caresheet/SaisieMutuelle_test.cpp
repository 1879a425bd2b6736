// The complementary insurer of the sheet as its dialog edits it: the CMU
// numbers, the leaving of the number, the contract type, and the checks of
// "&Ok" with their messages, each refusal leaving the sheet untouched.
#include "caresheet/SaisieMutuelle.h"
#include "foundation/Textes.h"
#include "identification/RechercheMutuelle.h"
#include "support/DialoguesDeTest.h"
#include "tariff/FeuilleSoins.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The codes differ from the positions on purpose of the checks below: code 2 sits at position 0,
// code 3 at position 1 and 10001 at position 2. A position returned in place of a code would
// therefore show up in the comparisons with regle().
const QList<LigneRegleAMC> kRegles = {{QStringLiteral("Ticket modérateur"), 2},
                                      {QStringLiteral("Tarif de responsabilité"), 3},
                                      {QStringLiteral("(*) Règle du cabinet"), 10001}};

// The insurer search of the fixture: one insurer, 12345678, contract 10
// under rule 3.
std::optional<LienMutuelle> Recherche(const QString& numero) {
    // The number is brought to ten characters before the comparison, so 12345678 and 0012345678
    // both find the insurer.
    if (NoAMCSur10(numero) == u"0012345678")
        return LienMutuelle{QStringLiteral("10"), 3, QStringLiteral("MUTUELLE DES TESTS")};
    // The CMU numbers end here too, so the contract 89 and the rule 2 expected for them in
    // SortieDuNumero cannot come from this search.
    return std::nullopt;
}

// Starting sheet that "&Ok" can accept as loaded: an insurer known to Recherche, a rule present in
// kRegles, contract 10, and the rights open. Each test then changes just what it wants to provoke,
// so a new value here must keep that neutral state.
FeuilleSoins FeuilleAvecMutuelle() {
    FeuilleSoins f;
    f.ModeTiersPayant = 3;
    // With the rights open, none of the "droits fermés" questions gets in the way; the cases that
    // want them set this back to false on the sheet.
    f.DroitsAMCCarte = true;
    f.OrganismeComplementaire = true;
    f.NumeroAMC = QStringLiteral("12345678");
    f.AMCTexteSaisi = QStringLiteral("0012345678");
    f.TypeContratAMC = QStringLiteral("10");
    f.RegleAMC = 3;
    return f;
}

// Both CMU numbers count with or without their two leading zeros. The near miss 9999999 has seven
// digits: padded to ten it would read 0009999999, not 0099999997, and it must leave the frame
// hidden and the label empty.
TEST(SaisieMutuelle, NumerosCMU) {
    struct Cas {
        const char* numero;
        bool caisse;
        bool autre;
    };
    for (const Cas& c :
         {Cas{"99999997", true, false}, Cas{"0099999997", true, false}, Cas{"88888888", false, true},
          Cas{"0088888888", false, true}, Cas{"9999999", false, false}, Cas{"12345678", false, false},
          Cas{"", false, false}}) {
        // A fresh entry for each number, so that a frame or label set by the previous case cannot
        // satisfy this one.
        SaisieMutuelle s;
        EXPECT_EQ(AfficheCMU(s, QString::fromUtf8(c.numero)), c.caisse || c.autre) << c.numero;
        EXPECT_EQ(s.cadreCMUVisible, c.caisse || c.autre) << c.numero;
        EXPECT_EQ(s.LabelTypeCMU, c.caisse  ? QStringLiteral("Caisse")
                                  : c.autre ? QStringLiteral("Consulter attestation compl.")
                                            : QString())
            << c.numero;
    }
}

// The CMU of the sheet, as the validation and the dialog both ask it.
TEST(SaisieMutuelle, CMUDeLaFeuille) {
    struct Cas {
        const char* numero;
        bool organisme;
        bool horsCarte;
        bool cmu;
    };
    // Two independent ways lead to the CMU. A CMU number counts if the sheet also has a
    // complementary insurer: 99999997 without it gives false. The box outside the card is enough
    // by itself, even with an empty number and no insurer.
    for (const Cas& c : {Cas{"99999997", true, false, true}, Cas{"88888888", true, false, true},
                         Cas{"99999997", false, false, false}, Cas{"12345678", true, false, false},
                         Cas{"12345678", true, true, true}, Cas{"", false, true, true}}) {
        FeuilleSoins f;
        f.NumeroAMC = QString::fromUtf8(c.numero);
        f.OrganismeComplementaire = c.organisme;
        f.CMUComplementaireHorsCarte = c.horsCarte;
        EXPECT_EQ(EstCMUComplementaire(f), c.cmu) << c.numero << ' ' << c.organisme << ' ' << c.horsCarte;
    }
}

TEST(SaisieMutuelle, ChargementDepuisLaFeuille) {
    FeuilleSoins f = FeuilleAvecMutuelle();
    // The dates are converted and filled in below, yet their frame stays hidden in this mode:
    // having dates is not enough to show it.
    f.ModeSecurisation = 1;
    f.DroitsAMCCarte = false;
    f.TypeTopMutualiste = QStringLiteral("R");
    // The boolean stands for the concentrator. False leaves the free zones inactive here and makes
    // contract type 90 refused in RefusDuOk; true activates the zones further down and lets type
    // 95 through in OkEcritLaFeuille.
    const SaisieMutuelle s = ChargerSaisieMutuelle(f, kRegles, false, Recherche, QStringLiteral("20260101"),
                                                   QStringLiteral("20261231"));
    EXPECT_TRUE(s.OPT_Mut2);
    EXPECT_FALSE(s.OPT_Mut1);
    EXPECT_EQ(s.cbTopMut, QStringLiteral("R"));
    EXPECT_EQ(s.numeroInitial, QStringLiteral("12345678"));
    // regle() gives the code of the selected line, 3, while its position in kRegles is 1.
    EXPECT_EQ(s.regle(), 3);
    EXPECT_EQ(s.infoBulleNoOrg, QStringLiteral("MUTUELLE DES TESTS"));
    EXPECT_FALSE(s.Combo_ReglesVerrouille);
    EXPECT_TRUE(s.Lab_OkMutVisible);
    EXPECT_EQ(s.Lab_OkMut, QStringLiteral("Aucun droit mutuelle ouvert"));
    // The dates come in as year, month, day without separators and are shown day first: 20260101
    // becomes 01/01/2026.
    EXPECT_EQ(s.DateAMCD, QStringLiteral("01/01/2026"));
    EXPECT_EQ(s.DateAMCF, QStringLiteral("31/12/2026"));
    EXPECT_FALSE(s.FrameDateAMCVisible); // only for a sheet secured with the card
    EXPECT_FALSE(s.zonesLibresActives());

    // A rule the list lacks selects nothing; the CMU ticked locks the list.
    f.RegleAMC = 7;
    f.CMUComplementaireHorsCarte = true;
    const SaisieMutuelle t = ChargerSaisieMutuelle(f, kRegles, true, Recherche);
    // Code 7 is not in kRegles, so the position becomes -1, the same state that "&Ok" refuses in
    // the case "sans règle".
    EXPECT_EQ(t.regleChoisie, -1);
    EXPECT_TRUE(t.chk_CMU_CPL_HorsCarte);
    // The number is still the ordinary 12345678, so the lock here comes from the box and not from
    // the number.
    EXPECT_TRUE(t.Combo_ReglesVerrouille);
    EXPECT_TRUE(t.zonesLibresActives());
}

TEST(SaisieMutuelle, SortieDuNumero) {
    // One entry goes through all the steps, each starting from what the previous one left; the
    // order matters. The number loaded here is also the one that clearing the box must bring back
    // at the end.
    SaisieMutuelle s = ChargerSaisieMutuelle(FeuilleAvecMutuelle(), kRegles, false, Recherche);
    // A CMU number takes the "Ticket modérateur" rule, contract 89 and locks
    // the list even with the box cleared.
    s.Mut_NoOrg = QStringLiteral(" 0099999997 ");
    // The surrounding blanks go but the leading zeros stay, so the field keeps the ten digits
    // typed while still being recognised as a CMU number.
    SortieNumeroOrganisme(s, Recherche);
    EXPECT_EQ(s.Mut_NoOrg, QStringLiteral("0099999997"));
    EXPECT_EQ(s.regle(), 2);
    EXPECT_EQ(s.Mut_TypCont, QStringLiteral("89"));
    EXPECT_EQ(s.infoBulleNoOrg, QStringLiteral("CMU complémentaire"));
    EXPECT_TRUE(s.Combo_ReglesVerrouille);
    // A known insurer unlocks it and brings its contract and rule.
    s.Mut_NoOrg = QStringLiteral("12345678");
    SortieNumeroOrganisme(s, Recherche);
    EXPECT_FALSE(s.Combo_ReglesVerrouille);
    EXPECT_EQ(s.Mut_TypCont, QStringLiteral("10"));
    // The rule was 2 after the CMU step, so 3 proves that the search result replaced it.
    EXPECT_EQ(s.regle(), 3);
    EXPECT_EQ(s.infoBulleNoOrg, QStringLiteral("MUTUELLE DES TESTS"));
    // An unknown one keeps what was there; with the box ticked the list
    // stays locked. A "." becomes a blank on leaving.
    s.chk_CMU_CPL_HorsCarte = true;
    s.Mut_NoOrg = QStringLiteral("5.5");
    SortieNumeroOrganisme(s, Recherche);
    EXPECT_EQ(s.Mut_NoOrg, QStringLiteral("5 5"));
    EXPECT_TRUE(s.Combo_ReglesVerrouille);
    // The name of the previous insurer must not linger beside a number the search does not know,
    // although the rule found with it stays.
    EXPECT_TRUE(s.infoBulleNoOrg.isEmpty());
    EXPECT_EQ(s.regle(), 3);
    // Clearing the box gives back the number loaded and empties the contract.
    ClicCMUHorsCarte(s, false, Recherche);
    EXPECT_EQ(s.Mut_NoOrg, QStringLiteral("12345678"));
    EXPECT_EQ(s.Mut_TypCont, QStringLiteral("10")); // then filled again by the search
    EXPECT_FALSE(s.Combo_ReglesVerrouille);
}

TEST(SaisieMutuelle, TypeDeContrat) {
    struct Cas {
        const char* type;
        bool concentrateur;
        bool accepte;
    };
    // The limit lies between 89, accepted without a concentrator, and 90, refused without one. An
    // empty type is accepted as well, so the field is not mandatory.
    for (const Cas& c : {Cas{"", false, true}, Cas{"89", false, true}, Cas{"90", false, false},
                         Cas{"99", false, false}, Cas{"90", true, true}, Cas{"99", true, true}}) {
        DialoguesDeTest ihm;
        // The expected message is announced before the call, since the box is answered while the
        // check is running.
        if (!c.accepte)
            ihm.attendreMessage(Reponse::OK,
                                QStringLiteral("Valeur incorrecte pour la zone 'Type de contrat'."),
                                QStringLiteral("Identification de la Mutuelle"));
        EXPECT_EQ(ControleTypeContrat(QString::fromUtf8(c.type), c.concentrateur, ihm), c.accepte) << c.type;
    }
}

// Each refusal of "&Ok": its message, the answer given, and a sheet left as
// it was.
TEST(SaisieMutuelle, RefusDuOk) {
    // Question shared by two cases below: the top mutualiste with the CMU box ticked, and the
    // number 88888888 with the rights closed.
    const QString P =
        QStringLiteral("Les droits à l'Assurance Maladie Complémentaire ne sont pas ouverts.\r\n"
                       "Le tiers payant est autorisé si le patient dispose d'une attestation papier "
                       "de CMU complémentaire.\r\n\r\nConfirmez vous votre choix ?");
    // One box expected on the way, with the answer to give it. A case holds a list of them, to be
    // announced in order of appearance.
    struct Boite {
        Reponse reponse;
        QString texte;
        QString titre;
    };
    // The preparation receives both objects because the typed values live in the entry while the
    // rights are read from the sheet. The last member names the field at fault and stays empty
    // when the refusal points to no field.
    struct Cas {
        const char* nom;
        std::function<void(SaisieMutuelle&, FeuilleSoins&)> preparer;
        QList<Boite> boites;
        const char* champ;
    };
    const QList<Cas> cas = {
        {"aucune option",
         [](SaisieMutuelle& s, FeuilleSoins&) { s.OPT_Mut2 = false; },
         {{Reponse::OK,
           QStringLiteral("Vous n'avez pas spécifié d'organisme complémentaire, ni de top Mutualiste"),
           QStringLiteral("Attention ")}},
         ""},
        {"numéro vide",
         [](SaisieMutuelle& s, FeuilleSoins&) { s.Mut_NoOrg = QStringLiteral("  "); },
         {{Reponse::OK, QStringLiteral("La saisie du No d'organisme complémentaire est obligatoire"),
           QStringLiteral("Attention ")}},
         "Mut_NoOrg"},
        {"point dans le numéro",
         [](SaisieMutuelle& s, FeuilleSoins&) { s.Mut_NoOrg = QStringLiteral("1234.678"); },
         {{Reponse::OK, QStringLiteral("N° d'organisme complémentaire invalide ('.' non autorisé)"),
           QStringLiteral("Erreur de saisie")}},
         "Mut_NoOrg"},
        {"sans règle",
         [](SaisieMutuelle& s, FeuilleSoins&) { s.regleChoisie = -1; },
         {{Reponse::OK, QStringLiteral("Vous n'avez pas spécifié de règle de calcul pour la mutuelle."),
           QStringLiteral("Attention ")}},
         ""},
        {"droits fermés, top mutualiste, non",
         [](SaisieMutuelle& s, FeuilleSoins& f) {
             f.DroitsAMCCarte = false;
             s.OPT_Mut1 = true;
             s.OPT_Mut2 = false;
         },
         {{Reponse::Non,
           QStringLiteral(
               "Les droits à l'Assurance Maladie Complémentaire ne sont pas ouverts, confirmez vous votre "
               "choix ?"),
           QStringLiteral("Attention ")}},
         ""},
        {"droits fermés, top mutualiste et CMU, non",
         [](SaisieMutuelle& s, FeuilleSoins& f) {
             // Same choice as the case before, plus the ticked box: that alone changes the
             // question from the short text to the one about the paper certificate.
             f.DroitsAMCCarte = false;
             s.OPT_Mut1 = true;
             s.OPT_Mut2 = false;
             s.chk_CMU_CPL_HorsCarte = true;
         },
         {{Reponse::Non, P, QStringLiteral("Attention ")}},
         ""},
        {"droits fermés, CMU de la caisse sans la case",
         [](SaisieMutuelle& s, FeuilleSoins& f) {
             // For 99999997 without the box there is no choice to confirm: the box has a single OK
             // and the entry is refused. The number 88888888, in the next case, gets a question
             // instead.
             f.DroitsAMCCarte = false;
             s.Mut_NoOrg = QStringLiteral("99999997");
         },
         {{Reponse::OK,
           QStringLiteral(
               "Les droits à l'Assurance Maladie Complémentaire ne sont pas ouverts,\r\nle tiers payant "
               "sur la part AMC n'est pas autorisé."),
           QStringLiteral("Attention")}},
         ""},
        {"droits fermés, CMU d'un autre organisme, non",
         [](SaisieMutuelle& s, FeuilleSoins& f) {
             f.DroitsAMCCarte = false;
             s.Mut_NoOrg = QStringLiteral("88888888");
         },
         {{Reponse::Non, P, QStringLiteral("Attention ")}},
         ""},
        {"droits fermés, autre organisme, non",
         [](SaisieMutuelle&, FeuilleSoins& f) { f.DroitsAMCCarte = false; },
         {{Reponse::Non,
           QStringLiteral(
               "Les droits à l'Assurance Maladie Complémentaire ne sont pas ouverts.\r\nConfirmez vous "
               "votre choix ?"),
           QStringLiteral("Attention ")}},
         ""},
        {"type de contrat 90 sans concentrateur",
         [](SaisieMutuelle& s, FeuilleSoins&) { s.Mut_TypCont = QStringLiteral("90"); },
         {{Reponse::OK, QStringLiteral("Valeur incorrecte pour la zone 'Type de contrat'."),
           QStringLiteral("Identification de la Mutuelle")}},
         "Mut_TypCont"},
        {"CMU par organisme référencé, non",
         [](SaisieMutuelle& s, FeuilleSoins&) { s.chk_CMU_CPL_HorsCarte = true; },
         {{Reponse::Non,
           QStringLiteral(
               "CMU par organisme référencé, dans le cadre d'un contrat de gestion AMO / AMC.\r\n\r\n"
               "Confirmez vous votre choix ?"),
           QStringLiteral("CMU organisme référencé")}},
         ""},
    };
    // A refused entry must return false, name the faulty field and leave the sheet as it was just
    // before the call.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FeuilleSoins f = FeuilleAvecMutuelle();
        // Loading comes before the preparation; the other way round it would start from the
        // altered sheet and the changes made to the entry would be lost.
        SaisieMutuelle s = ChargerSaisieMutuelle(f, kRegles, false, Recherche);
        // A value the starting sheet does not hold, so that a member number written before the
        // refusal would be caught by the comparison below.
        s.Mut_NoAdh = QStringLiteral("changé");
        c.preparer(s, f);
        // The copy is taken after the preparation, which may itself change the sheet, so the
        // comparison covers the validation alone.
        const FeuilleSoins avant = f;
        DialoguesDeTest ihm;
        for (const Boite& b : c.boites)
            ihm.attendreMessage(b.reponse, b.texte, b.titre);
        EXPECT_FALSE(ValiderSaisieMutuelle(s, f, ihm));
        EXPECT_EQ(s.champFautif, QString::fromUtf8(c.champ));
        EXPECT_EQ(f.NumeroAdherentAMC, avant.NumeroAdherentAMC);
        EXPECT_EQ(f.NumeroAMC, avant.NumeroAMC);
        EXPECT_EQ(f.RegleAMC, avant.RegleAMC);
        EXPECT_EQ(f.TopMutualiste, avant.TopMutualiste);
        EXPECT_EQ(f.ModeTiersPayant, avant.ModeTiersPayant);
        // The trailing blank in the title matters: it sets these questions apart from the plain
        // "Attention" box of the outright refusal. The question about the referenced organisation
        // has another title and is not checked for its icon.
        for (const dialogues::BoiteVue& v : ihm.vues())
            if (v.titre == u"Attention " && v.boutons == dialogues::Boutons::OuiNon) {
                EXPECT_EQ(v.icone, dialogues::Icone::Question);
            }
    }
}

TEST(SaisieMutuelle, OkEcritLaFeuille) {
    FeuilleSoins f = FeuilleAvecMutuelle();
    SaisieMutuelle s = ChargerSaisieMutuelle(f, kRegles, true, Recherche);
    // Storing puts the text in capitals, drops the accent and turns the hyphen into a blank:
    // "ab-12é" becomes "AB 12E". The free zones follow the same pattern, with the dot of "z.1"
    // also becoming a blank.
    s.Mut_NoAdh = QStringLiteral("ab-12é");
    s.Mut_ZL1 = QStringLiteral("zone été");
    s.Mut_ZL2 = QStringLiteral("z.1");
    s.cbTopMut = QStringLiteral("R");
    s.Mut_TypCont = QStringLiteral("95"); // through a concentrator
    // The rule is chosen by its code, not by its position, which would be 2 here.
    s.choisirRegle(10001);
    DialoguesDeTest ihm;
    ASSERT_TRUE(ValiderSaisieMutuelle(s, f, ihm));
    EXPECT_EQ(f.NumeroAdherentAMC, QStringLiteral("AB 12E"));
    EXPECT_EQ(f.ZoneLibreAMC1, QStringLiteral("ZONE ETE"));
    EXPECT_EQ(f.ZoneLibreAMC2, QStringLiteral("Z 1"));
    EXPECT_EQ(f.TypeTopMutualiste, QStringLiteral("R"));
    EXPECT_EQ(f.TypeContratAMC, QStringLiteral("95"));
    EXPECT_EQ(f.RegleAMC, 10001);
    EXPECT_EQ(f.ModeTiersPayant, 3);
}

// Under the CMU the only rule is "Ticket modérateur": another is replaced,
// after the message, once the rest is stored.
TEST(SaisieMutuelle, CMUImposeLeTicketModerateur) {
    struct Cas {
        const char* numero;
        bool horsCarte;
        bool confirmationOrganisme;
    };
    // Three ways to fall under the CMU: either number, or an ordinary number with the box ticked.
    // The last one first asks for the confirmation that RefusDuOk answers with "Non"; "Oui" lets
    // the validation go on.
    for (const Cas& c :
         {Cas{"99999997", false, false}, Cas{"88888888", false, false}, Cas{"12345678", true, true}}) {
        SCOPED_TRACE(c.numero);
        FeuilleSoins f = FeuilleAvecMutuelle();
        SaisieMutuelle s = ChargerSaisieMutuelle(f, kRegles, false, Recherche);
        // The number is set without SortieNumeroOrganisme, which would already have selected rule
        // 2; this way the forbidden rule 3 does reach "&Ok".
        s.Mut_NoOrg = QString::fromUtf8(c.numero);
        s.chk_CMU_CPL_HorsCarte = c.horsCarte;
        s.choisirRegle(3);
        DialoguesDeTest ihm;
        if (c.confirmationOrganisme)
            ihm.attendreMessage(Reponse::Oui, {}, QStringLiteral("CMU organisme référencé"));
        ihm.attendreMessage(
            Reponse::OK,
            QStringLiteral("La règle mutuelle saisie n'est pas autorisée en cas de CMU.\r\nLa règle "
                           "'Ticket modérateur' sera appliquée."),
            QStringLiteral("Attention "));
        ASSERT_TRUE(ValiderSaisieMutuelle(s, f, ihm));
        // Unlike the refusals, this message does not stop the validation: rule 3 becomes 2 and the
        // number and the box are stored.
        EXPECT_EQ(f.RegleAMC, 2);
        EXPECT_EQ(f.NumeroAMC, QString::fromUtf8(c.numero));
        EXPECT_EQ(f.CMUComplementaireHorsCarte, c.horsCarte);
    }
}

// "Top" mutualiste: no number asked, the texts still stored as typed.
TEST(SaisieMutuelle, TopMutualisteSansNumero) {
    FeuilleSoins f = FeuilleAvecMutuelle();
    SaisieMutuelle s = ChargerSaisieMutuelle(f, kRegles, false, Recherche);
    s.OPT_Mut1 = true;
    s.OPT_Mut2 = false;
    // The same empty number is refused with OPT_Mut2 selected, in the case "numéro vide".
    s.Mut_NoOrg.clear();
    s.Mut_NoAdh = QStringLiteral("adh 1");
    DialoguesDeTest ihm;
    ASSERT_TRUE(ValiderSaisieMutuelle(s, f, ihm));
    EXPECT_TRUE(f.TopMutualiste);
    // The sheet started with an insurer and the number 12345678, so storing the top must also undo
    // that earlier choice.
    EXPECT_FALSE(f.OrganismeComplementaire);
    EXPECT_TRUE(f.NumeroAMC.isEmpty());
    EXPECT_EQ(f.NumeroAdherentAMC, QStringLiteral("ADH 1"));
}

TEST(SaisieMutuelle, AbandonMarqueLeModeTiersPayant) {
    FeuilleSoins f = FeuilleAvecMutuelle();
    AbandonSaisieMutuelle(f);
    // Giving up replaces the mode 3 of the starting sheet with -1 and leaves the insurer number in
    // place, so a reader of the sheet must go by the mode and not by the number to see that the
    // entry was abandoned.
    EXPECT_EQ(f.ModeTiersPayant, -1);
    EXPECT_EQ(f.NumeroAMC, QStringLiteral("12345678"));
}

} // namespace
