// Whole runs of IOP and CTD as a host starts them: the identification
// window filled from a script, its refusals, its answer file; a paying body
// added and changed by CTD and seen by the next IOP.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kAbandon = QStringLiteral("ERR0999 Abandon par l'utilisateur");

// The lines are read by position, so a caller must keep blank entries in the list. Truncating lets
// a test replace its parameters between two runs. A failed ASSERT here leaves this helper alone,
// and the calling test goes on. The file is flushed and closed when f goes out of scope, before
// the caller starts a run.
void ecrireParametres(const ExecutionCarvonel& run, const QStringList& lignes) {
    QFile f(run.cheminEchange(QStringLiteral("B_IOP.PAR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Undoes the join made by the program: the final CRLF yields one empty last element, which is
// dropped. Blank lines inside the answer are kept, because the tests find a value by its index;
// skipping empty parts would shift every value after the first blank.
QStringList reponse(const ExecutionCarvonel& run) {
    QStringList l = cp1252::decoder(run.fichier(QStringLiteral("B_IOP.REP"))).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Builds one script entry. Its tab-separated steps are played in order in the same window, so the
// button comes last. Once a box has been answered by an entry of its own, the following entry goes
// on in the window with the values already typed.
QString ligne(const QStringList& morceaux) {
    return morceaux.join(u'\t');
}

// The paying bodies of a patient of the general regime.
QStringList organismes(const QString& regime = QStringLiteral("01"),
                       const QString& gestion = QStringLiteral("10"),
                       const QString& caisse = QStringLiteral("341"),
                       const QString& centre = QStringLiteral("0012")) {
    // Fifteen lines, in the order in which the answer gives them back: regime, gestion, caisse and
    // centre at indexes 2 to 5, the contract type at 10, the member number at 11 and the locks at
    // 14. The "0" there leaves the boxes open to the script. Tests change single entries by index,
    // so a line added or removed here moves them all.
    return {
        QStringLiteral("ERR0000"), QStringLiteral("N"), regime,    gestion,   caisse,    centre,    QString(),
        QStringLiteral("N"),       QString(),           QString(), QString(), QString(), QString(), QString(),
        QStringLiteral("0")};
}

// The messages shown, as the journal notes them: title and text; those of
// the runs after the first `deja` lines of the journal.
QStringList messages(const ExecutionCarvonel& run, qsizetype deja = 0) {
    // The count to skip is in journal lines, not in messages: callers take run.journal().size()
    // before a run and pass it afterwards. Journal lines of another kind are passed over, and
    // value() gives an empty string where a line has fewer than three fields, so a short line
    // cannot stop the test.
    QStringList m;
    for (const QString& l : run.journal().mid(deja)) {
        const QStringList champs = l.split(u'\t');
        if (champs.value(0) == u"Message") m << champs.value(1) + u'|' + champs.value(2);
    }
    return m;
}

// The typed number and its key must agree: 2850375123456 leaves 9 when divided by 97, and 97 - 9 =
// 88. The date typed as 12/3/85 is answered in full as 12/03/1985.
TEST(IdentificationPatient, LePatientEstLAssure) {
    ExecutionCarvonel run;
    ecrireParametres(run, organismes());
    const QString script =
        ligne({QStringLiteral("txtNomBen=DUPONT"), QStringLiteral("txtPnomBen=Marie"),
               QStringLiteral("txtDateNaiss=12/3/85"), QStringLiteral("txtNumSS=2850375123456"),
               QStringLiteral("txtCleSS=88"), QStringLiteral("fpCbTypeImmat=Immatriculation de l'assuré"),
               QStringLiteral("OKButton")});
    ASSERT_EQ(run.executer(QStringLiteral("IOP#1@") + run.echange(), {script}), 0)
        << run.sortieErreur().toStdString();
    EXPECT_TRUE(messages(run).isEmpty()) << messages(run).join(u'\n').toStdString();
    // With "#1" the answer has 29 lines: the fifteen of the paying bodies, then fourteen for the
    // patient. The last four are the insured person's name, first name, birth date and number. The
    // script fills none of them, and they repeat the patient's because the patient is the insured.
    // Number and key are joined into fifteen digits.
    EXPECT_EQ(reponse(run), (QStringList{QStringLiteral("ERR0000"),
                                         QStringLiteral("N ; pas de régime Alsace / Moselle"),
                                         QStringLiteral("01 ; Régime général"),
                                         QStringLiteral("10 ; Assurés du régime général"),
                                         QStringLiteral("341 ; CPAM de l'Hérault"),
                                         QStringLiteral("0012"),
                                         QStringLiteral("O ; Organisme répertorié par Sesam-Vorara"),
                                         QStringLiteral("N ; Droits AMC non ouverts"),
                                         QString(),
                                         QString(),
                                         QString(),
                                         QString(),
                                         QString(),
                                         QString(),
                                         QStringLiteral("0"),
                                         QStringLiteral("DUPONT"),
                                         QStringLiteral("Marie"),
                                         QStringLiteral("12/03/1985"),
                                         QStringLiteral("01"),
                                         QStringLiteral("00 ; Assuré"),
                                         QStringLiteral("285037512345688"),
                                         QStringLiteral("A ; Immatriculation de l'assuré"),
                                         QString(),
                                         QStringLiteral("N ; pas d'ALD"),
                                         QStringLiteral("N  ; non référent"),
                                         QStringLiteral("DUPONT"),
                                         QStringLiteral("Marie"),
                                         QStringLiteral("12/03/1985"),
                                         QStringLiteral("285037512345688")}));
}

// Here the patient and the insured are two people, so each has a number with its own key:
// 2120575123458 leaves 88 modulo 97, hence 09, and 1750375123456 leaves 51, hence 46. A key below
// 10 keeps its leading zero, or the joined number would be one digit short.
TEST(IdentificationPatient, UnEnfantSonAssureEtSaComplementaire) {
    ExecutionCarvonel run;
    ecrireParametres(run, organismes());
    const QString script = ligne({QStringLiteral("txtNomBen=DUPONT"),
                                  QStringLiteral("txtPnomBen=Léa"),
                                  QStringLiteral("txtDateNaiss=05/07/2012"),
                                  QStringLiteral("txtRgGem=2"),
                                  QStringLiteral("fpCbQualiteBen=Enfant"),
                                  QStringLiteral("txtNumSS=2120575123458"),
                                  QStringLiteral("txtCleSS=09"),
                                  QStringLiteral("fpCbTypeImmat=Immatriculation du bénéficiaire"),
                                  QStringLiteral("ChkReferent=true"),
                                  QStringLiteral("txtTauxAMO=70"),
                                  QStringLiteral("txtNomAss=DUPONT"),
                                  QStringLiteral("txtPnomAss=Pierre"),
                                  QStringLiteral("txtDateNaissAss=01/02/1975"),
                                  QStringLiteral("txtNumSSAss=1750375123456"),
                                  QStringLiteral("txtCleSSAss=46"),
                                  QStringLiteral("NumOrgCmpl=12345678"),
                                  QStringLiteral("NomOrgCmpl=MUTUELLE DES CHÊNES"),
                                  QStringLiteral("NumAdher=4455"),
                                  QStringLiteral("typContrat=1"),
                                  QStringLiteral("chkDroitsAMC=true"),
                                  QStringLiteral("OKButton")});
    ASSERT_EQ(run.executer(QStringLiteral("IOP#1@") + run.echange(), {script}), 0)
        << run.sortieErreur().toStdString();
    EXPECT_TRUE(messages(run).isEmpty()) << messages(run).join(u'\n').toStdString();
    const QStringList r = reponse(run);
    ASSERT_EQ(r.size(), 29) << r.join(u'\n').toStdString();
    // Indexes 7 to 12 hold the complementary insurer. The name comes before the number, although
    // the script types them the other way round, and contract type 1 is answered as 01. The script
    // sets nothing for the last line, "002 ; Ticket modérateur".
    EXPECT_EQ(r.mid(7, 6),
              (QStringList{QStringLiteral("O ; Droits AMC ouverts"), QStringLiteral("MUTUELLE DES CHÊNES"),
                           QStringLiteral("12345678"), QStringLiteral("01"), QStringLiteral("4455"),
                           QStringLiteral("002 ; Ticket modérateur")}));
    // The fourteen patient lines, from index 15 on. Rank 2 becomes 02, and the ticked referent box
    // and the rate of 70 share a single line. The last four now hold the father's identity instead
    // of repeating the child's.
    EXPECT_EQ(
        r.mid(15),
        (QStringList{QStringLiteral("DUPONT"), QStringLiteral("Léa"), QStringLiteral("05/07/2012"),
                     QStringLiteral("02"), QStringLiteral("06 ; Enfant"), QStringLiteral("212057512345809"),
                     QStringLiteral("B ; Immatriculation du bénéficiaire"), QString(),
                     QStringLiteral("N ; pas d'ALD"), QStringLiteral("O 70 ; référent, taux AMO éventuel"),
                     QStringLiteral("DUPONT"), QStringLiteral("Pierre"), QStringLiteral("01/02/1975"),
                     QStringLiteral("175037512345646")}));
}

TEST(IdentificationPatient, ChaqueSaisieRefuseeDitPourquoi) {
    ExecutionCarvonel run;
    // Each entry mends what was just refused and leaves the next thing wrong, which shows the
    // order of the checks: name, date, number with its key, type of number, regime. The window
    // keeps what was typed, so an entry holds only the changes. There must be one "OK" for each
    // message, six in all; one too few or too many would shift the rest of the script. No
    // parameters are written, so the regime is still empty at the end.
    const QStringList script = {
        QStringLiteral("OKButton"),
        QStringLiteral("OK"),
        ligne({QStringLiteral("txtNomBen=DUPONT"), QStringLiteral("txtPnomBen=Marie"),
               QStringLiteral("txtDateNaiss=hier"), QStringLiteral("OKButton")}),
        QStringLiteral("OK"), // the date refused when its field is left
        QStringLiteral("OK"), // and again by OK
        ligne({QStringLiteral("txtDateNaiss=12/03/1985"), QStringLiteral("txtNumSS=2850375123456"),
               QStringLiteral("txtCleSS=87"), QStringLiteral("OKButton")}),
        QStringLiteral("OK"),
        ligne({QStringLiteral("txtCleSS=88"), QStringLiteral("OKButton")}),
        QStringLiteral("OK"),
        ligne({QStringLiteral("fpCbTypeImmat=65"), QStringLiteral("OKButton")}),
        QStringLiteral("OK"),
        ligne({QStringLiteral("CdeRegime=1"), QStringLiteral("CdeGestion=10"),
               QStringLiteral("CdeCaisse=341"), QStringLiteral("CdeCentre=12"), QStringLiteral("OKButton")}),
    };
    ASSERT_EQ(run.executer(QStringLiteral("IOP#1@") + run.echange(), script), 0)
        << run.sortieErreur().toStdString();
    const QString verif = QStringLiteral("Vérification des informations|");
    const QString date = QStringLiteral("Saisie de la date de naissance|");
    // The date gives two different texts: the one shown on leaving the field explains the format,
    // the one shown by OK does not. The escaped \\n is a backslash and an n, as the journal notes
    // a line break inside a message, which keeps the message on one journal line.
    EXPECT_EQ(messages(run),
              (QStringList{
                  verif + QStringLiteral("Le nom du bénéficiaire n'est pas renseigné."),
                  date + QStringLiteral("La date de naissance du bénéficiaire n'est pas valide\\n(pour les "
                                        "dates lunaires, respecter le format JJ/MM/AAAA)"),
                  date + QStringLiteral("La date de naissance du bénéficiaire n'est pas valide."),
                  QStringLiteral("N° immatriculation du patient|Clé ou N° de Sécurité Sociale du patient, "
                                 "incorrects."),
                  verif + QStringLiteral("Type de N° Sécurité Sociale non renseigné"),
                  verif + QStringLiteral("N° de régime non renseigné")}));
    const QStringList r = reponse(run);
    ASSERT_EQ(r.size(), 29);
    // The codes typed as 1 and 12 come back as 01 and 0012, filled with zeros to their full width
    // and with their labels found.
    EXPECT_EQ(r.mid(2, 5), (QStringList{QStringLiteral("01 ; Régime général"),
                                        QStringLiteral("10 ; Assurés du régime général"),
                                        QStringLiteral("341 ; CPAM de l'Hérault"), QStringLiteral("0012"),
                                        QStringLiteral("O ; Organisme répertorié par Sesam-Vorara")}));
}

// The boxes answered as numbers given texts their keys refuse, as a paste
// or a script brings them: each refused when left and at OK with its
// message, no answer until they hold numbers; blanks around a number and a
// paste longer than the box are never cut into another number.
TEST(IdentificationPatient, LesCodesReponsSontDesNombres) {
    // One run goes through the whole table in the same window, which must stay open after each
    // refusal. A case whose bad value was accepted would close it early and leave the later
    // messages missing.
    ExecutionCarvonel run;
    ecrireParametres(run, organismes());
    // `valide` is pasted into the script after "boite=", so it may carry further steps behind a
    // tab, as the first row does. An empty one clears the box, which is accepted for the
    // complementary insurer's fields.
    struct Cas {
        const char *boite, *valeur, *valide, *message;
    };
    const Cas cas[] = {
        // The regime set back again: its organisms with it.
        {"CdeRegime", "1,", "01\tCdeGestion=10\tCdeCaisse=341\tCdeCentre=0012", "N° de régime invalide"},
        {"CdeCaisse", "-25", "341", "N° de caisse invalide"},
        {"CdeCaisse", "abc", "341", "N° de caisse invalide"},
        {"CdeCaisse", "99999999999", "341", "N° de caisse invalide"},
        {"CdeCaisse", "\xef\xbc\x93\xef\xbc\x94\xef\xbc\x91", "341", "N° de caisse invalide"},
        {"CdeCentre", "012A", "0012", "N° de centre invalide"},
        {"typContrat", "-5", "", "Type de contrat invalide"},
        {"NumOrgCmpl", "12A", "", "N° d'organisme complémentaire invalide"},
        {"NumAdher", "abc", "", "N° d'adhérent invalide"},
        {"NumAdher", "1e3", "", "N° d'adhérent invalide"},
    };
    QStringList script;
    QString remise; // the previous case's box set back to its value
    QStringList attendus;
    for (const Cas& c : cas) {
        const QString boite = QString::fromLatin1(c.boite);
        // The previous box is mended in the same entry that spoils the next one, so a single box
        // is wrong at a time and the message can only be about that one. The two "OK" answer the
        // refusal on leaving the box and the one by the button; `attendus` therefore takes the
        // message twice, twenty for the ten cases.
        script << remise + boite + u'=' + QString::fromUtf8(c.valeur) + QStringLiteral("\tOKButton")
               << QStringLiteral("OK") << QStringLiteral("OK");
        remise = boite + u'=' + QString::fromUtf8(c.valide) + u'\t';
        const QString m = QStringLiteral("Vérification des informations|") + QString::fromUtf8(c.message);
        attendus << m << m;
    }
    // The last case's box is mended too, then both numbers are typed with blanks around them. They
    // must be answered as 12 and 345, at indexes 10 and 11.
    script << remise + QStringLiteral("typContrat=  12 \tNumAdher= 345 \tOKButton");
    ASSERT_EQ(run.executer(QStringLiteral("IOP@") + run.echange(), script), 0)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(messages(run), attendus) << run.journal().join(u'\n').toStdString();
    EXPECT_EQ(
        reponse(run).mid(0, 12),
        (QStringList{QStringLiteral("ERR0000"), QStringLiteral("N ; pas de régime Alsace / Moselle"),
                     QStringLiteral("01 ; Régime général"), QStringLiteral("10 ; Assurés du régime général"),
                     QStringLiteral("341 ; CPAM de l'Hérault"), QStringLiteral("0012"),
                     QStringLiteral("O ; Organisme répertorié par Sesam-Vorara"),
                     QStringLiteral("N ; Droits AMC non ouverts"), QString(), QString(), QStringLiteral("12"),
                     QStringLiteral("345")}))
        << run.journal().join(u'\n').toStdString();
}

// A locked group holds the host's values, which the user cannot mend: a
// member number with a letter is answered as given, not refused at every
// OK with only the abandon left.
TEST(IdentificationPatient, UnGroupeVerrouilleNePiegePasLaFenetre) {
    ExecutionCarvonel run;
    QStringList p = organismes();
    p[8] = QStringLiteral("12345678");
    p[10] = QStringLiteral("12");
    p[11] = QStringLiteral("A1234567");
    // The lock value sits at index 14. The script only presses OK, so the letter in the member
    // number can come from nowhere but the parameters.
    p[14] = QStringLiteral("8");
    ecrireParametres(run, p);
    ASSERT_EQ(run.executer(QStringLiteral("IOP@") + run.echange(), {QStringLiteral("OKButton")}), 0)
        << run.journal().join(u'\n').toStdString();
    EXPECT_EQ(messages(run), QStringList());
    const QStringList r = reponse(run);
    EXPECT_EQ(r.value(0), QStringLiteral("ERR0000"));
    EXPECT_EQ(r.value(11), QStringLiteral("A1234567")) << r.join(u'|').toStdString();
}

TEST(IdentificationPatient, AnnulerOuFenetreEnLectureLaissentLAbandon) {
    ExecutionCarvonel run;
    // An answer that looks like a success is left in place beforehand. If the abandoned run did
    // not replace it, the host would read another patient's values as its own.
    QFile ancienne(run.cheminEchange(QStringLiteral("B_IOP.REP")));
    ASSERT_TRUE(ancienne.open(QIODevice::WriteOnly));
    ancienne.write("ERR0000\r\nN ; d'un autre jour\r\n");
    // Closing writes out what QFile still buffers; the run must find the old answer complete on
    // the disk.
    ancienne.close();
    ecrireParametres(run, organismes());
    // An abandon is a failure: the exit code says so too.
    ASSERT_EQ(run.executer(QStringLiteral("IOP@") + run.echange(), {QStringLiteral("CancelButton")}), 1);
    EXPECT_EQ(reponse(run), QStringList{kAbandon});

    // The same parameters with both groups locked, and no "#1" to open the patient's part. OK then
    // counts as an abandon, with exit code 1 and the same answer as Cancel.
    QStringList verrouille = organismes();
    verrouille[14] = QStringLiteral("12");
    ecrireParametres(run, verrouille);
    // Without the option and both insurers locked: nothing to confirm.
    ASSERT_EQ(run.executer(QStringLiteral("IOP@") + run.echange(), {QStringLiteral("OKButton")}), 1);
    EXPECT_EQ(reponse(run), QStringList{kAbandon});
}

TEST(IdentificationPatient, CtdAjouteEtChangeUnOrganismeQueLeIopSuivantVoit) {
    ExecutionCarvonel run;
    // Called before the first run in the two tests that store bodies through CTD.
    run.programmePrive();
    ecrireParametres(run, organismes(QStringLiteral("03"), QStringLiteral("N1"), QStringLiteral("341"),
                                     QStringLiteral("0340")));
    const QString iop = QStringLiteral("IOP@") + run.echange();
    const QString ctd = QStringLiteral("CTD@") + run.echange();

    // Not in the dictionary yet: IOP asks before confirming an unknown body.
    ASSERT_EQ(run.executer(
                  iop, {QStringLiteral("OKButton"), QStringLiteral("Non"), QStringLiteral("CancelButton")}),
              1);
    // "Non" returns to the window instead of ending the run, which is why the script still needs
    // CancelButton. The answer is then the abandon, not the unconfirmed body.
    EXPECT_EQ(messages(run),
              QStringList{QStringLiteral("Vérification des informations|Organisme AMO non répertorié "
                                         "par Sesam-Vorara.\\nValider malgré tout ?")});
    EXPECT_EQ(reponse(run), QStringList{kAbandon});

    // Regime, caisse and centre are fixed, and they match the codes in B_IOP.PAR once 3 is written
    // 03. A second call therefore reaches the same stored row, with another name and destinataire,
    // and changes it instead of adding one.
    const auto saisie = [](const QString& nom, const QString& destinataire) {
        return ligne({QStringLiteral("CodeRegime=3"), QStringLiteral("CodeCaisse=341"),
                      QStringLiteral("CodeCentre=0340"), QStringLiteral("NomCaisse=") + nom,
                      QStringLiteral("CodeDestinataire=") + destinataire, QStringLiteral("CodeCentreInfo=34"),
                      QStringLiteral("bt_Ok")});
    };
    // Taken again before each run whose messages are checked, since the question asked by the
    // first IOP is still in the journal.
    qsizetype deja = run.journal().size();
    ASSERT_EQ(run.executer(ctd, {saisie(QStringLiteral("Indépendants - Hérault"), QStringLiteral("341")),
                                 QStringLiteral("Oui")}),
              0)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(messages(run, deja).size(), 1) << messages(run, deja).join(u'\n').toStdString();
    EXPECT_TRUE(
        messages(run, deja).value(0).startsWith(QStringLiteral("Ajout des coordonnées de la caisse|")));
    // A successful CTD leaves no answer file; the host has the exit code.
    EXPECT_FALSE(run.existe(QStringLiteral("B_CTD.REP")));

    deja = run.journal().size();
    ASSERT_EQ(run.executer(iop, {QStringLiteral("OKButton")}), 0);
    // The same parameters as in the first run now raise no question, so the body was found in what
    // CTD stored.
    EXPECT_TRUE(messages(run, deja).isEmpty()) << messages(run, deja).join(u'\n').toStdString();
    QStringList r = reponse(run);
    // Checked with ASSERT because at() needs a valid index: an abandon gives a single line, and
    // reading index 4 of it would be out of range.
    ASSERT_EQ(r.size(), 15) << r.join(u'\n').toStdString();
    EXPECT_EQ(r.at(4), QStringLiteral("341 ; Indépendants - Hérault"));
    EXPECT_EQ(r.at(6), QStringLiteral("O ; Organisme répertorié par Sesam-Vorara"));

    // The stored row shown, then changed.
    deja = run.journal().size();
    ASSERT_EQ(run.executer(ctd, {saisie(QStringLiteral("Indépendants - Montpellier"), QStringLiteral("342")),
                                 QStringLiteral("Oui")}),
              0);
    ASSERT_EQ(messages(run, deja).size(), 1);
    // The script types the Montpellier name, so the Hérault name in the question can only come
    // from the row stored by the first CTD run.
    EXPECT_TRUE(messages(run, deja).value(0).contains(QStringLiteral("         Indépendants - Hérault\\n")));
    ASSERT_EQ(run.executer(iop, {QStringLiteral("OKButton")}), 0);
    r = reponse(run);
    ASSERT_EQ(r.size(), 15);
    EXPECT_EQ(r.at(4), QStringLiteral("341 ; Indépendants - Montpellier"));
}

TEST(IdentificationPatient, CtdAjouteUnRegimeQueLeDictionnaireIgnore) {
    ExecutionCarvonel run;
    run.programmePrive();
    // An unknown regime makes CTD open a second window for its label before it asks for
    // confirmation. The script thus has three entries, where adding a body under a known regime
    // takes two.
    const QStringList script = {
        ligne({QStringLiteral("CodeRegime=42"), QStringLiteral("CodeCaisse=1"),
               QStringLiteral("CodeCentre=1"), QStringLiteral("NomCaisse=Caisse d'essai"),
               QStringLiteral("CodeDestinataire=1"), QStringLiteral("CodeCentreInfo=1"),
               QStringLiteral("bt_Ok")}),
        ligne({QStringLiteral("LibRegime=Régime d'essai"), QStringLiteral("OKButton")}),
        QStringLiteral("Oui"),
    };
    ASSERT_EQ(run.executer(QStringLiteral("CTD@") + run.echange(), script), 0)
        << run.sortieErreur().toStdString();
    // CTD was given 1 for both caisse and centre, while IOP asks for 001 and 0001. The row is
    // found only if CTD stores the codes filled with zeros, or compares them as if they were.
    ecrireParametres(run, organismes(QStringLiteral("42"), QStringLiteral("10"), QStringLiteral("001"),
                                     QStringLiteral("0001")));
    ASSERT_EQ(run.executer(QStringLiteral("IOP@") + run.echange(), {QStringLiteral("OKButton")}), 0);
    const QStringList r = reponse(run);
    ASSERT_EQ(r.size(), 15) << r.join(u'\n').toStdString() << messages(run).join(u'\n').toStdString();
    // The gestion keeps its usual label under the new regime, although CTD was given no gestion
    // code.
    EXPECT_EQ(r.mid(2, 5), (QStringList{QStringLiteral("42 ; Régime d'essai"),
                                        QStringLiteral("10 ; Assurés du régime général"),
                                        QStringLiteral("001 ; Caisse d'essai"), QStringLiteral("0001"),
                                        QStringLiteral("O ; Organisme répertorié par Sesam-Vorara")}));
}

} // namespace
