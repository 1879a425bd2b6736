// The act catalogue and the overrun table: the lists of the act-code window
// with the tariff in force, the deletions, and what the act and overrun
// editors refuse, store and hand back to their opener. The bases are the
// delivered ones, copied; the dictionary's services are stand-ins that note
// their calls.
#include "common/MonnaieCourante.h"
#include "platform/db/BasesOuvertes.h"
#include "reference/CodesActes.h"
#include "support/ContexteCartes.h"

#include <deque>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Reads day, month, year; a text that does not fit gives an invalid date.
QDate jour(const char* jjmmaaaa) {
    return QDate::fromString(QString::fromLatin1(jjmmaaaa), QStringLiteral("dd/MM/yyyy"));
}

struct Catalogue : ::testing::Test {
    ContexteCartes c;
    EtatTablesActes etat;
    std::deque<QString> reponses; // of the input box, in order
    QStringList appels;
    QList<ActeEnregistre> actes;
    QList<MajorationEnregistree> majorations;
    QList<DepassementEnregistre> depassements;
    ServicesEditeurActe s;

    Catalogue() {
        // This is the today of the tests: a second tariff dated 15/03/2026 is already in force and
        // one dated the 16th is not.
        c.ctx.horloge.fixer(QDateTime(jour("15/03/2026"), QTime(10, 0)));
        FixeMonnaie(c.ctx.requete, 1);
        s.existeTable7 = [this](const QString& l) {
            appels << QStringLiteral("table7 ") + l;
            return l == u"K";
        };
        s.enregistrerTaux = [this](const QString& l, std::int16_t& t) {
            appels << QStringLiteral("taux %1 %2").arg(l).arg(t);
            return true;
        };
        // The speciality admits C and K. Other letters serve to test whether an act still appears
        // in the care sheet's list.
        s.prestationAutorisee = [](const QString& l) { return l == u"C" || l == u"K"; };
        s.demander = [this](const QString& titre, const QString&, bool, int) {
            appels << titre;
            // With no answer left, the box returns an empty text, which plays the user giving up.
            // Without this, a box asked again after a refusal would never end.
            if (reponses.empty()) return QString();
            const QString r = reponses.front();
            reponses.pop_front();
            return r;
        };
        etat.acteEnregistre = [this](const ActeEnregistre& a) { actes << a; };
        etat.majorationEnregistree = [this](const MajorationEnregistree& m) { majorations << m; };
        etat.depassementEnregistre = [this](const DepassementEnregistre& d) { depassements << d; };
        etat.OrigineTableActes = kOrigineCODACT;
        // Fills the list of key letters in etat.acte. The helper nouveau looks up its letter
        // there, so this must come first.
        EXPECT_TRUE(ChargerNomenclature(c.ctx.bases.BaseDico, *c.ihm, etat.acte));
    }
    // The report of the scripted dialogues must be empty when each test ends, including the tests
    // that never check it themselves.
    ~Catalogue() override { EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), ""); }

    void executer(const QString& sql, const QList<db::Valeur>& v = {}) {
        const db::Erreur e = c.ctx.bases.BaseGroupe.executer(sql, v);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but goes on.
        ASSERT_TRUE(e.ok()) << e.description.toStdString();
    }
    // Returns the first row only, its cells joined by bars. A null cell shows as <nul>, to tell it
    // from an empty text, and <aucune> covers both a failed query and one without rows.
    QString lire(const QString& sql, const QList<db::Valeur>& v = {}) {
        db::Recordset rs;
        if (c.ctx.bases.BaseGroupe.ouvrirRequete(sql, v, rs).echec() || rs.finFichier())
            return QStringLiteral("<aucune>");
        QStringList cellules;
        for (int i = 0; i < rs.nombreChamps(); ++i)
            cellules << (rs.champ(i).estNul() ? QStringLiteral("<nul>") : rs.champ(i).texte());
        return cellules.join(u'|');
    }
    // Every row of both tables, to see that nothing changed.
    QString tables() {
        // Sorted on the first column so that two snapshots can be compared as plain text. A test
        // takes one before the action and expects the same one after it.
        QStringList r;
        for (const char* t : {"CODES ACTES", "Depassements"}) {
            db::Recordset rs;
            EXPECT_TRUE(
                c.ctx.bases.BaseGroupe
                    .ouvrirRequete(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QLatin1String(t)),
                                   {}, rs)
                    .ok());
            for (; !rs.finFichier(); rs.suivant())
                for (int i = 0; i < rs.nombreChamps(); ++i)
                    r << rs.champ(i).texte();
        }
        return r.join(u'|');
    }
    // The order of the columns gives the meaning of the expected strings: label, key letter,
    // complement, base and amount of the first tariff, the same for the second, date, quick entry,
    // forced speciality, act outside the nomenclature.
    QString acte(const QString& code) {
        return lire(
            QStringLiteral(
                "SELECT \"Libellé\", \"Lettre Clef\", \"Lettre Clef Complement\", \"Base Secu_1\", "
                "\"Montant_1\", \"Base Secu_2\", \"Montant_2\", \"DateApplication\", saisie_rapide, "
                "ForcageSpecialite, \"ActeNonRépertorié\" FROM \"CODES ACTES\" WHERE \"Code Acte\" = ?"),
            {code});
    }
    // A new act of the act-code window: code, key letter, label, amounts.
    void nouveau(const QString& code, const QString& lettre, const QString& libelle, const QString& base,
                 const QString& montant) {
        // Only the mode and the first tariff are set. The second tariff, the complement and the
        // flags keep the values etat.acte already has, so tests set those separately.
        etat.ModeTableActes = kCreationLigne;
        etat.acte.saisie_acte = code;
        // A letter missing from the list gives -1, the same value as no selection at all, and the
        // act would then be refused for lack of a key letter.
        etat.acte.lettreChoisie = static_cast<int>(etat.acte.Lettre_Clef_Code.indexOf(lettre));
        etat.acte.saisie_libelle = libelle;
        etat.acte.saisie_base = base;
        etat.acte.saisie_montant = montant;
    }
    ResultatEditeur valider() {
        return ValiderActe(etat, c.ctx.bases, *c.ihm, c.ctx.requete, c.ctx.horloge, s);
    }
    ResultatEditeur validerDepassement() {
        return ValiderDepassement(etat, c.ctx.bases, *c.ihm, c.ctx.requete, c.ctx.horloge);
    }
};

// Each refused entry shows its message, keeps the window open and changes
// neither table (nor the dictionary's rates).
TEST_F(Catalogue, EntreesRefuseesDeLActe) {
    struct Cas {
        const char* nom;
        std::function<void(Catalogue&)> saisir;
        QStringList reponses;                        // of the key-letter and rate boxes
        QList<std::pair<QString, QString>> messages; // text, title
        // Name of the field that must receive the focus; empty for the refusals that happen in an
        // input box rather than in a field.
        const char* focus;
    };
    // A valid new act, so that each case built on it spoils one field and can only be refused for
    // that reason.
    const auto n = [](Catalogue& t) {
        t.nouveau(QStringLiteral("ZZ"), QStringLiteral("C"), QStringLiteral("Acte"), {},
                  QStringLiteral("20"));
    };
    const QString attention = QStringLiteral("Attention");
    const QString erreur = QStringLiteral("Erreur");
    const QList<Cas> cas = {
        {"code déjà utilisé",
         [](Catalogue& t) {
             // Lower case and a trailing blank: the code must still be recognised as the C already
             // stored.
             t.nouveau(QStringLiteral("c "), QStringLiteral("C"), QStringLiteral("Consultation"), {},
                       QStringLiteral("30"));
         },
         {},
         {{QStringLiteral("Création impossible car ce code acte existe déjà "), attention}},
         "saisie_acte"},
        {"code vide",
         [n](Catalogue& t) {
             n(t);
             t.etat.acte.saisie_acte = QStringLiteral("  ");
         },
         {},
         {{QStringLiteral("Aucun code acte n'a été sélectionné..."), attention}},
         "saisie_acte"},
        {"sans lettre clef",
         [n](Catalogue& t) {
             n(t);
             t.etat.acte.lettreChoisie = -1;
         },
         {},
         {{QStringLiteral("Aucune lettre clef n'a été sélectionnée..."), attention}},
         "Lettre_Clef_Code"},
        {"libellé vide",
         [n](Catalogue& t) {
             n(t);
             t.etat.acte.saisie_libelle = QStringLiteral("   ");
         },
         {},
         {{QStringLiteral("Le libellé est obligatoire ..."), attention}},
         "saisie_libelle"},
        {"base au-dessus du montant facturé, premier tarif",
         [n](Catalogue& t) {
             n(t);
             // One cent above the 20 invoiced. An equal base is accepted, as the act stored with
             // 10 and 10 shows in a later test.
             t.etat.acte.saisie_base = QStringLiteral("20,01");
         },
         {},
         {{QStringLiteral("La base de remboursement ne peut être supérieure au montant facturé"),
           QStringLiteral("Gestion des actes (Premier tarif)")}},
         "saisie_base"},
        {"base au-dessus du montant facturé, second tarif sans date",
         [n](Catalogue& t) {
             n(t);
             // No second amount is given, so a second base of 5 already exceeds it. The title of
             // the message is what tells this refusal from that of the first tariff.
             t.etat.acte.saisie_base2 = QStringLiteral("5");
         },
         {},
         {{QStringLiteral("La base de remboursement ne peut être supérieure au montant facturé"),
           QStringLiteral("Gestion des actes (Nouveau Tarif)")}},
         "saisie_base2"},
        {"date qui n'en est pas une",
         [n](Catalogue& t) {
             n(t);
             // Well formed but not in the calendar, so checking the shape of the text would not be
             // enough.
             t.etat.acte.DateApplication = QStringLiteral("31/02/2026");
         },
         {},
         {{QString(), QStringLiteral("Date d'application du deuxième tarif")}},
         "DateApplication"},
        {"lettre clef de plus de 4 caractères, puis abandon",
         [](Catalogue& t) {
             // Choosing the new-letter entry opens the input box. Five characters are refused and
             // the box is asked again; the queue is then empty, which counts as giving up, and the
             // window stays open without a field to focus.
             t.nouveau(QStringLiteral("ZZ"), kNouvelleLettreClef, QStringLiteral("Acte"), {},
                       QStringLiteral("20"));
         },
         {QStringLiteral("abcde")},
         {{QStringLiteral("La lettre clef ne doit pas dépasser la taille de 4 caractères."), erreur}},
         ""},
        {"lettre clef du dictionnaire, puis abandon",
         [](Catalogue& t) {
             // Typed in lower case, yet the message names K: the letter is put in upper case
             // before the dictionary is asked.
             t.nouveau(QStringLiteral("ZZ"), kNouvelleLettreClef, QStringLiteral("Acte"), {},
                       QStringLiteral("20"));
         },
         {QStringLiteral("k")},
         {{QStringLiteral("La lettre clef K est déjà répertoriée dans le dictionnaire."), erreur}},
         ""},
        {"taux hors de 0 à 100, puis abandon",
         [](Catalogue& t) {
             // ZQ passes both checks on the letter, so the rate is asked for. 101 is refused, the
             // second request is abandoned, and the rate must not have been recorded for a letter
             // whose act was never stored.
             t.nouveau(QStringLiteral("ZZ"), kNouvelleLettreClef, QStringLiteral("Acte"), {},
                       QStringLiteral("20"));
         },
         {QStringLiteral("ZQ"), QStringLiteral("101")},
         {{QStringLiteral("Le taux doit être compris entre 0 et 100."), erreur}},
         ""},
    };
    const QString avant = tables();
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        etat.acte = ChampsM_MODACT{};
        // The line above also emptied the list of key letters, so it is loaded again before the
        // case looks up its letter.
        ASSERT_TRUE(ChargerNomenclature(c.ctx.bases.BaseDico, *c.ihm, etat.acte));
        k.saisir(*this);
        reponses.assign(k.reponses.begin(), k.reponses.end());
        appels.clear();
        actes.clear();
        for (const auto& [texte, titre] : k.messages)
            c.ihm->attendreMessage(Reponse::OK, texte, titre);
        const ResultatEditeur r = valider();
        EXPECT_FALSE(r.ferme);
        EXPECT_EQ(r.focus, QString::fromLatin1(k.focus));
        EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), "");
        EXPECT_TRUE(actes.isEmpty());
        // Looking a letter up in the dictionary is allowed during a refused entry; recording a
        // rate is not.
        for (const QString& a : appels)
            EXPECT_FALSE(a.startsWith(QStringLiteral("taux"))) << a.toStdString();
        EXPECT_EQ(tables(), avant);
    }
}

TEST_F(Catalogue, EntreesRefuseesDuDepassement) {
    struct Cas {
        const char* nom;
        std::int16_t mode;
        ChampsM_MODSUP champs;
        QString texte, titre, focus;
    };
    const QString attention = QStringLiteral("Attention");
    const auto champs = [](const char* code, const char* libelle, const char* base, const char* montant,
                           const char* date = "") {
        ChampsM_MODSUP m;
        m.saisie_code = QString::fromUtf8(code);
        m.saisie_libelle = QString::fromUtf8(libelle);
        m.saisie_base = QString::fromUtf8(base);
        m.saisie_montant = QString::fromUtf8(montant);
        m.DateApplication = QString::fromUtf8(date);
        return m;
    };
    // Modifying E while E is in the list passes the duplicate check, which concerns new codes
    // only. In the last case base and amount are both 10: equality is accepted, so the entry gets
    // as far as the date.
    const QList<Cas> cas = {
        {"code déjà listé, casse et blancs mis à part", kCreationLigne, champs(" e ", "Exigence", "0", "10"),
         QStringLiteral("Création impossible car ce dépassement existe déjà "), attention,
         QStringLiteral("saisie_code")},
        {"libellé vide", kModificationLigne, champs("E", " ", "0", "10"),
         QStringLiteral("Le libellé est obligatoire ..."), attention, QStringLiteral("saisie_libelle")},
        {"montant facturé vide", kModificationLigne, champs("E", "Exigence", "0", " "),
         QStringLiteral("Le montant facturé est obligatoire ..."), attention,
         QStringLiteral("saisie_montant")},
        {"base au-dessus du montant", kModificationLigne, champs("E", "Exigence", "12", "10"),
         QStringLiteral("La base de remboursement ne peut être supérieure au montant facturé"),
         QStringLiteral("Gestion des dépassements"), QStringLiteral("saisie_base")},
        {"date qui n'en est pas une", kModificationLigne, champs("E", "Exigence", "10", "10", "32/01/2026"),
         QString(), QStringLiteral("Date d'application du deuxième tarif"),
         QStringLiteral("DateApplication")},
    };
    // Duplicates are looked for among the codes shown in the opener's list, so the test has to
    // provide it.
    etat.codesListe = {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("N")};
    const QString avant = tables();
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        etat.ModeTableActes = k.mode;
        etat.depassement = k.champs;
        // One message per case: the checks stop at the first refusal.
        c.ihm->attendreMessage(Reponse::OK, k.texte, k.titre);
        const ResultatEditeur r = validerDepassement();
        EXPECT_FALSE(r.ferme);
        EXPECT_EQ(r.focus, k.focus);
        EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), "");
        EXPECT_TRUE(depassements.isEmpty());
        EXPECT_EQ(tables(), avant);
    }
}

// What is stored and what the opener's list receives, by opener and mode.
TEST_F(Catalogue, ActesEnregistres) {
    // A new act, its second tariff from today: the act-code window shows it.
    nouveau(QStringLiteral(" zk "), QStringLiteral("K"), QStringLiteral("  Acte K maison  "),
            QStringLiteral("10"), QStringLiteral("10"));
    etat.acte.saisie_base2 = QStringLiteral("11");
    etat.acte.saisie_montant2 = QStringLiteral("12,5");
    etat.acte.DateApplication = QStringLiteral("15/03/2026");
    etat.acte.Complement = 2;
    etat.acte.Saisie_Rapide = true;
    ASSERT_TRUE(valider().ferme);
    // The code is trimmed and put in upper case and the label is trimmed. Complement 2 is stored
    // as N, and quick entry as -1, the form used for true in this table.
    EXPECT_EQ(acte(QStringLiteral("ZK")),
              QStringLiteral("Acte K maison|K|N|10|10|11|12.5|15/03/2026|-1|0|0"));
    ASSERT_EQ(actes.size(), 1);
    // The opener receives the label as typed, blanks included, and the amounts with a comma and
    // two decimals. They are those of the second tariff, 11,00 and 12,50, because it starts on the
    // very day set on the clock.
    EXPECT_EQ(actes[0].code + u'|' + actes[0].libelle + u'|' + actes[0].base + u'|' + actes[0].montant +
                  u'|' + actes[0].lettre,
              QStringLiteral("ZK|  Acte K maison  |11,00|12,50|K"));
    EXPECT_TRUE(actes[0].nouveau);

    // The same code again: refused once it is in the table.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Création impossible car ce code acte existe déjà "),
                           QStringLiteral("Attention"));
    // The fields and the creation mode are those of the act just stored, so the table is the only
    // thing that has changed since the accepted entry.
    EXPECT_FALSE(ValiderActe(etat, c.ctx.bases, *c.ihm, c.ctx.requete, c.ctx.horloge, s).ferme);
}

TEST_F(Catalogue, ModificationDepuisLaFeuille) {
    // The care sheet's date chooses the tariff it shows; the row is
    // rewritten in place, its code kept.
    executer(QStringLiteral("UPDATE \"CODES ACTES\" SET ForcageSpecialite = -1 WHERE \"Code Acte\" = 'C'"));
    etat.OrigineTableActes = kOrigineFSOINS;
    // The day before the second tariff starts, while the clock is already on its first day: the
    // two dates must lead to different amounts.
    etat.dateReference = jour("14/03/2026");
    etat.ModeTableActes = kModificationLigne;
    etat.acte.saisie_acte = QStringLiteral("C");
    ASSERT_EQ(LireActe(c.ctx.bases.BaseGroupe, QStringLiteral("C"), etat.acte), LectureLigne::Trouvee);
    // Must follow LireActe: it turns the key letter read from the row into a position in the list,
    // which is what the validation looks at.
    PlacerLettreClef(etat.acte);
    EXPECT_EQ(etat.acte.Lettre_Clef_Code.value(etat.acte.lettreChoisie), QStringLiteral("C"));
    EXPECT_EQ(etat.acte.Complement, 0);
    EXPECT_TRUE(etat.acte.Forcage_Specialite);
    etat.acte.saisie_montant2 = QStringLiteral("31");
    etat.acte.saisie_base2 = QStringLiteral("31");
    etat.acte.DateApplication = QStringLiteral("15/03/2026");
    ASSERT_TRUE(valider().ferme);
    // The opener gets 26,50, the first tariff, since 14/03 is before 15/03. With the clock's date
    // it would have been 31,00.
    ASSERT_EQ(actes.size(), 1);
    EXPECT_FALSE(actes[0].nouveau);
    EXPECT_EQ(actes[0].montant, QStringLiteral("26,50")); // the sheet is dated the day before
    // A count of 1 shows that the row was rewritten rather than added a second time, and the
    // forced speciality set beforehand is still -1.
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*), \"Montant_2\", ForcageSpecialite FROM \"CODES ACTES\" "
                                  "WHERE \"Code Acte\" = 'C'")),
              QStringLiteral("1|31|-1"));

    // A modification whose row was deleted meanwhile adds it again.
    executer(QStringLiteral("DELETE FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'C'"));
    // The fields still hold the act, so the validation can write it again in full even though the
    // mode is a modification.
    ASSERT_TRUE(valider().ferme);
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'C'")),
              QStringLiteral("1"));
}

TEST_F(Catalogue, ActesParticuliers) {
    struct Cas {
        const char* nom;
        std::function<void(Catalogue&)> saisir;
        QStringList reponses;
        // Unlike the refusals above, these messages do not stop the validation: the entry is
        // corrected and stored.
        QStringList messages; // titles
        const char* ligne;    // the stored row
        bool affiche;         // in the care sheet's list
        const char* appels;
    };
    const QList<Cas> cas = {
        {"nouvelle lettre clef et son taux (100 accepté)",
         [](Catalogue& t) {
             // The letter is put in upper case, checked in the dictionary, then its rate is asked
             // for and recorded: 100 is still within the limits. The act is marked as outside the
             // nomenclature by the final -1, and its empty base is stored as 0.
             t.nouveau(QStringLiteral("ZA"), kNouvelleLettreClef, QStringLiteral("Acte maison"), {},
                       QStringLiteral("20"));
         },
         {QStringLiteral("zq"), QStringLiteral("100")},
         {},
         "Acte maison|ZQ||0|20|0|0||0|0|-1",
         true,
         "Saisie de la lettre clef de l'acte|table7 ZQ|Saisie du taux de remboursement de l'acte|taux ZQ "
         "100"},
        {"forfait dentaire : complément retiré, base ramenée au montant",
         [](Catalogue& t) {
             t.nouveau(QStringLiteral("ZF"), QStringLiteral("FDA"), QStringLiteral("Forfait"),
                       QStringLiteral("12"), QStringLiteral("20"));
             t.etat.acte.Complement = 1;
         },
         {},
         {QStringLiteral("Complément"), QStringLiteral("Gestion des actes (Premier tarif)")},
         "Forfait|FDA||20|20|0|0||0|0|0",
         false,
         ""},
        {"lettre que la spécialité n'admet pas, forcée",
         [](Catalogue& t) {
             t.nouveau(QStringLiteral("ZV"), QStringLiteral("V"), QStringLiteral("Visite"), {},
                       QStringLiteral("25"));
             // V is not admitted either, but the forced speciality makes the act appear in the
             // list.
             t.etat.acte.Forcage_Specialite = true;
         },
         {},
         {},
         "Visite|V||0|25|0|0||0|-1|0",
         true,
         ""},
        {"lettre proposée par l'ouvrant et gardée : acte non répertorié",
         [](Catalogue& t) {
             t.etat.acte.sNewCode = QStringLiteral("XY");
             t.etat.acte.sNewLibel = QStringLiteral("Acte XY");
             // Must come before nouveau, which needs to find XY in the list of key letters. The
             // letter comes from the opener, so no box is opened and no rate is recorded, yet the
             // act is still marked as outside the nomenclature.
             PlacerLettreClef(t.etat.acte);
             t.nouveau(QStringLiteral("ZX"), QStringLiteral("XY"), QStringLiteral("Acte XY"), {},
                       QStringLiteral("5"));
         },
         {},
         {},
         "Acte XY|XY||0|5|0|0||0|0|-1",
         true,
         ""},
    };
    etat.OrigineTableActes = kOrigineFSOINS;
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        etat.acte = ChampsM_MODACT{};
        ASSERT_TRUE(ChargerNomenclature(c.ctx.bases.BaseDico, *c.ihm, etat.acte));
        k.saisir(*this);
        reponses.assign(k.reponses.begin(), k.reponses.end());
        appels.clear();
        actes.clear();
        for (const QString& titre : k.messages)
            c.ihm->attendreMessage(Reponse::OK, {}, titre);
        ASSERT_TRUE(valider().ferme);
        EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), "");
        // Compares the whole stored row, so columns the case did not touch are checked as well.
        EXPECT_EQ(acte(etat.acte.saisie_acte).toStdString(), k.ligne);
        ASSERT_EQ(actes.size(), 1);
        EXPECT_EQ(actes[0].affiche, k.affiche);
        EXPECT_EQ(appels.join(u'|'), QString::fromUtf8(k.appels));
    }
}

TEST_F(Catalogue, Majorations) {
    // A starred code needs no key letter, is stored with a blank one and
    // refreshes its box with the amount in force today; no act list moves.
    etat.ModeTableActes = kModificationLigne;
    etat.acte.saisie_acte = kMajorationFerie;
    ASSERT_EQ(LireActe(c.ctx.bases.BaseGroupe, kMajorationFerie, etat.acte), LectureLigne::Trouvee);
    // The second tariff started on 01/03, two weeks before the clock's date, so 25 is the amount
    // in force and the box receives 25,00 while the first amount stays at 19.06.
    etat.acte.saisie_montant2 = QStringLiteral("25");
    etat.acte.saisie_base2 = QStringLiteral("25");
    etat.acte.DateApplication = QStringLiteral("01/03/2026");
    ASSERT_TRUE(valider().ferme);
    EXPECT_TRUE(actes.isEmpty());
    ASSERT_EQ(majorations.size(), 1);
    EXPECT_EQ(majorations[0].code + u'=' + majorations[0].montant, QStringLiteral("*MF=25,00"));
    EXPECT_EQ(
        lire(QStringLiteral("SELECT \"Lettre Clef\", \"Montant_1\", \"Montant_2\" FROM \"CODES ACTES\" WHERE "
                            "\"Code Acte\" = '*MF'")),
        QStringLiteral(" |19.06|25"));
    // The same amount is now found by reading the table, not through the callback. The other
    // surcharge was not touched and keeps its delivered value.
    const ListesCodesActes l = ChargerListesCodesActes(c.ctx.bases.BaseGroupe, *c.ihm, jour("15/03/2026"));
    EXPECT_EQ(l.MAJ_F, QStringLiteral("25,00"));
    EXPECT_EQ(l.MAJ_N, QStringLiteral("35,00"));
}

TEST_F(Catalogue, ListesALaDate) {
    // Leaves the starred codes other than *MF, so the lists below hold only rows written by this
    // test and one surcharge box has nothing to show.
    executer(QStringLiteral("DELETE FROM \"CODES ACTES\" WHERE \"Code Acte\" NOT LIKE '*%'"));
    executer(QStringLiteral("DELETE FROM \"CODES ACTES\" WHERE \"Code Acte\" = '*MF'"));
    executer(QStringLiteral("DELETE FROM Depassements"));
    // Hides the fixture's acte inside this test. The amounts are the same for each act, 1,00 and 1
    // 500,00 then 2,00 and 2,50, so only the date decides which pair is shown.
    const auto acte = [this](const char* code, const char* date) {
        executer(
            QStringLiteral(
                "INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", \"Base Secu_1\", "
                "\"Montant_1\", \"Base Secu_2\", \"Montant_2\", \"DateApplication\") VALUES (?, 'L', 'C', "
                "?, ?, ?, ?, ?)"),
            {QString::fromLatin1(code), Montant::depuisCentimes(100), Montant::depuisCentimes(150000),
             Montant::depuisCentimes(200), Montant::depuisCentimes(250), QString::fromLatin1(date)});
    };
    acte("A", "15/03/2026"); // second tariff from today
    acte("B", "16/03/2026"); // from tomorrow
    acte("D", "");
    const auto depassement = [this](const char* code, const db::Valeur& libelle, const db::Valeur& date) {
        // Without a column list the seven values must follow the order of the table's columns. The
        // date is passed as a date here, while the act table receives it as text.
        executer(QStringLiteral("INSERT INTO Depassements VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(code), libelle, Montant::depuisCentimes(100),
                  Montant::depuisCentimes(200), Montant::depuisCentimes(300), Montant::depuisCentimes(400),
                  date});
    };
    depassement("E", QStringLiteral("Exigence"), jour("15/03/2026"));
    depassement("F", QStringLiteral("Déplacement"), db::Valeur());
    depassement("G", QStringLiteral("Gratuit"), db::Valeur());
    depassement("X", db::Valeur(), db::Valeur()); // no label: not listed
    const ListesCodesActes l = ChargerListesCodesActes(c.ctx.bases.BaseGroupe, *c.ihm, jour("15/03/2026"));
    // The starred codes are still in the table but are not listed as acts.
    EXPECT_EQ(l.codesActes, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    QStringList lignes;
    for (const QString& code : l.codesActes) {
        QString ligne;
        EXPECT_EQ(LireLigneActe(c.ctx.bases.BaseGroupe, code, jour("15/03/2026"), ligne),
                  LectureLigne::Trouvee);
        lignes << ligne;
    }
    // With 15/03 as the date, A shows its second tariff, which starts that day; B, from the 16th,
    // and D, without a date, show the first. Amounts of a thousand or more are written with a
    // blank between the groups.
    EXPECT_EQ(lignes,
              (QStringList{QStringLiteral("A\tL\t2,00\t2,50\tC"), QStringLiteral("B\tL\t1,00\t1 500,00\tC"),
                           QStringLiteral("D\tL\t1,00\t1 500,00\tC")}));
    QString ligne;
    // A code without a row is told as absent, which differs from a row that was found.
    EXPECT_EQ(LireLigneActe(c.ctx.bases.BaseGroupe, QStringLiteral("Z"), jour("15/03/2026"), ligne),
              LectureLigne::Absente);
    // E starts its second tariff on the day asked for and shows 3,00 and 4,00; F has no date and
    // shows the first pair. G is listed with empty amounts although 1,00 and 2,00 are stored.
    EXPECT_EQ(l.depassements,
              (QStringList{QStringLiteral("E\tExigence\t3,00\t4,00"),
                           QStringLiteral("F\tDéplacement\t1,00\t2,00"), QStringLiteral("G\tGratuit\t\t")}));
    EXPECT_EQ(l.MAJ_N, QStringLiteral("35,00"));
    EXPECT_EQ(l.MAJ_F, QString());
}

TEST_F(Catalogue, Suppressions) {
    EXPECT_EQ(SupprimerLigne(c.ctx.bases, kTableCodesActes, QStringLiteral("C")), Suppression::Supprimee);
    // Deleting the same code again finds nothing and says so, so the caller can tell it from a
    // deletion that took place.
    EXPECT_EQ(SupprimerLigne(c.ctx.bases, kTableCodesActes, QStringLiteral("C")), Suppression::Absente);
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'C'")),
              QStringLiteral("0"));
    EXPECT_EQ(SupprimerLigne(c.ctx.bases, kTableDepassements, QStringLiteral("E")), Suppression::Supprimee);
}

TEST_F(Catalogue, DepassementsEnregistres) {
    // A modification rewrites the amounts and the date; the act-code
    // window's row shows the tariff in force today.
    etat.ModeTableActes = kModificationLigne;
    ASSERT_EQ(LireDepassement(c.ctx.bases.BaseGroupe, QStringLiteral("E"), etat.depassement),
              LectureLigne::Trouvee);
    etat.depassement.saisie_base = QStringLiteral("0");
    etat.depassement.saisie_montant = QStringLiteral("15");
    etat.depassement.saisie_base2 = QStringLiteral("");
    etat.depassement.saisie_montant2 = QStringLiteral("18,5");
    etat.depassement.DateApplication = QStringLiteral("15/03/2026");
    ASSERT_TRUE(validerDepassement().ferme);
    // The label read from the row is written back unchanged, and the count shows that no second
    // row was added. The SQL date function gives the stored date in one fixed form for the
    // comparison.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT COUNT(*), \"Libellé dépassement\", \"Montant_1\", \"Montant_2\", "
                            "date(\"DateApplication\") FROM Depassements WHERE \"Code dépassement\" = 'E'")),
        QStringLiteral("1|Exigence particulière|15|18.5|2026-03-15"));
    ASSERT_EQ(depassements.size(), 1);
    // The second tariff starts today, so the opener's row gets 18,50 and not the 15 of the first.
    EXPECT_EQ(depassements[0].montant, QStringLiteral("18,50"));

    // A new one: its label cut to 30 characters.
    etat.ModeTableActes = kCreationLigne;
    // Z must be missing from this list, or the creation would be refused as a duplicate.
    etat.codesListe = {QStringLiteral("E")};
    etat.depassement = ChampsM_MODSUP{};
    etat.depassement.saisie_code = QStringLiteral("Z");
    // 35 characters, of which the first 30 are kept, up to lett. The date left empty is stored as
    // null and not as an empty text.
    etat.depassement.saisie_libelle = QStringLiteral("Un libellé de trente-cinq lettres!!");
    etat.depassement.saisie_montant = QStringLiteral("10");
    ASSERT_TRUE(validerDepassement().ferme);
    EXPECT_EQ(
        lire(QStringLiteral("SELECT \"Libellé dépassement\", \"DateApplication\" FROM Depassements WHERE "
                            "\"Code dépassement\" = 'Z'")),
        QStringLiteral("Un libellé de trente-cinq lett|<nul>"));

    // A code gone meanwhile: closed without writing.
    etat.ModeTableActes = kModificationLigne;
    // No row has this code. Modifying an act whose row is gone adds it again, but here the window
    // closes, nothing is written and the opener is told nothing.
    etat.depassement.saisie_code = QStringLiteral("Q");
    depassements.clear();
    const QString avant = tables();
    EXPECT_TRUE(validerDepassement().ferme);
    EXPECT_EQ(tables(), avant);
    EXPECT_TRUE(depassements.isEmpty());
}

} // namespace

// A write that fails once the table is open is told and leaves the row as
// it was, rather than closing as if the act had been stored.
TEST_F(Catalogue, EcritureEchoueeSignaleeEtAnnulee) {
    // The trigger makes the update itself fail while reading still works, so the editors load the
    // row normally and meet the error only at the moment of writing.
    executer(QStringLiteral(
        "CREATE TRIGGER refus BEFORE UPDATE ON \"CODES ACTES\" BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    executer(QStringLiteral(
        "CREATE TRIGGER refus2 BEFORE UPDATE ON Depassements BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    const QString avant = tables();
    etat.ModeTableActes = kModificationLigne;
    etat.acte.saisie_acte = QStringLiteral("C");
    ASSERT_EQ(LireActe(c.ctx.bases.BaseGroupe, QStringLiteral("C"), etat.acte), LectureLigne::Trouvee);
    PlacerLettreClef(etat.acte);
    // Well above the base, so the entry passes the checks and reaches the write that fails.
    etat.acte.saisie_montant = QStringLiteral("99");
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Impossible d'enregistrer les modifications dans la table 'CODES ACTES'."),
        QStringLiteral("Erreur"));
    EXPECT_FALSE(valider().ferme);
    ASSERT_EQ(LireDepassement(c.ctx.bases.BaseGroupe, QStringLiteral("E"), etat.depassement),
              LectureLigne::Trouvee);
    etat.depassement.saisie_montant = QStringLiteral("99");
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Impossible de mettre à jour le dépassement dans la base."),
                           QStringLiteral("Mise à jour du dépassement"));
    EXPECT_FALSE(validerDepassement().ferme);
    // The openers must not be told of a change that was not stored, or their lists would differ
    // from the tables.
    EXPECT_TRUE(actes.isEmpty());
    EXPECT_TRUE(depassements.isEmpty());
    EXPECT_EQ(tables(), avant);
    // A transaction left open after the failure would take in later writes, which could then be
    // lost with it.
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
}
