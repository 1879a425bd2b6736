#include "identification/CodesSituation.h"

#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "cards/TauxCouverture.h"
#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Parametres.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <algorithm>
#include <initializer_list>

namespace {

const QString kTitreCode = QStringLiteral("Recherche du code situation");

void AvertirTable(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& table,
                  const QString& titre) {
    ihm.information(QStringLiteral("Erreur N° %1 pendant l'accès à la table %2\r\n%3")
                        .arg(e.numero)
                        .arg(table, e.description),
                    titre, dialogues::Icone::Exclamation);
}

// The row of the code in a situation table; nullopt when there is none.
// A table that cannot be read is reported under `titre` and `lisible` goes
// false.
std::optional<QList<db::Valeur>> LigneCode(const db::Base& dico, dialogues::Dialogues& ihm,
                                           const QString& table, const QString& code,
                                           const QStringList& colonnes, const QString& titre, bool& lisible) {
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = db::lireLigneParCle(dico, table, {code}, colonnes, ligne);
    lisible = e.ok();
    if (!lisible) AvertirTable(ihm, e, table, titre);
    return ligne;
}

bool Parmi(std::int64_t n, std::initializer_list<std::int64_t> valeurs) {
    return std::find(valeurs.begin(), valeurs.end(), n) != valeurs.end();
}

// Regime 7 (mines): the rules by the professional's discipline, and for the
// medical auxiliaries by the acts.
void ReglesMines(dialogues::Dialogues& ihm, const SituationFeuille& f, std::int64_t n, ControleSituation& r,
                 QString& motif) {
    const QString specialitePS = QStringLiteral("incompatibilité entre spécialité PS et code situation");
    const auto refuserSecurisee = [&](const QString& raison) {
        r.SecuriseeAutorisee = false;
        motif = raison;
    };
    if (f.CategoriePS == u"AM") {
        if (n == 715) {
            refuserSecurisee(specialitePS);
        } else if ((n == 717 || n == 718) && !f.ALD) {
            refuserSecurisee(specialitePS + QStringLiteral(", hors ALD"));
        } else if (n == 721) {
            for (const QString& acte : f.CodesActes)
                if (acte != u"AIS" && acte != u"AMI") {
                    r.FSEAutorisee = false;
                    motif = QStringLiteral("seuls AIS et AMI sont autorisés");
                    break;
                }
        }
        return;
    }
    if (f.Specialite == 1) {
        if (Parmi(n, {713, 714, 715, 718, 721})) refuserSecurisee(specialitePS);
    } else if (f.Specialite == 19 || f.Specialite == 36) {
        if (n == 715 || n == 721)
            refuserSecurisee(specialitePS);
        else if (n == 717 && !f.ALD)
            refuserSecurisee(specialitePS + QStringLiteral(", hors ALD"));
        else if (n == 718 && f.ALD)
            refuserSecurisee(specialitePS + QStringLiteral(", en ALD"));
    } else {
        const QString priseEnCharge = QStringLiteral("incompatibilité code situation / prise en charge");
        if (Parmi(n, {713, 714, 715, 716, 717, 720, 721})) {
            if (!DemandeAccordPriseEnCharge(ihm)) refuserSecurisee(priseEnCharge);
        } else if ((n == 718 || n == 719) && f.ALD) {
            if (!DemandeAccordPriseEnCharge(ihm))
                refuserSecurisee(priseEnCharge + QStringLiteral(", en ALD"));
        }
    }
}

QDate LireDate(const QString& texte) {
    return LireDateAuFormat(texte.trimmed(), FormatDate::JMAAAA);
}

// A date that cannot be read counts as the zero date.
QDate DateOuZero(const QString& texte) {
    const QDate d = LireDate(texte);
    return d.isValid() ? d : QDate(1899, 12, 30);
}

} // namespace

bool ExisteCodeSituation(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code,
                         std::int16_t regime) {
    bool lisible = false;
    return LigneCode(dico, ihm, TableCodesSituation(regime), code, {QStringLiteral("code")}, kTitreCode,
                     lisible)
        .has_value();
}

bool LireTauxALD(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code, std::int16_t regime) {
    bool lisible = false;
    const auto ligne = LigneCode(dico, ihm, TableCodesSituation(regime), code, {QStringLiteral("TauxAld")},
                                 kTitreCode, lisible);
    return ligne && !ligne->front().texte().trimmed().isEmpty();
}

bool AccidentNonCouvert(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code) {
    bool lisible = false;
    const auto ligne =
        LigneCode(dico, ihm, QStringLiteral("Table_50_2"), code, {QStringLiteral("AccNonCouvert")},
                  QStringLiteral("Recherche couverture accident"), lisible);
    return !ligne || ligne->front().oui();
}

bool DemandeAccordPriseEnCharge(dialogues::Dialogues& ihm) {
    return ihm.message(
               {QStringLiteral("Le bénéficiaire des soins peut-il justifier d'un accord administratif\r\n"
                               "de prise en charge pour la prestation ?"),
                QStringLiteral("Accord administratif de prise en charge requis"), dialogues::Icone::Question,
                dialogues::Boutons::OuiNon, 0}) == dialogues::Reponse::Oui;
}

ControleSituation ControleCodeSituation(const db::Base& dico, dialogues::Dialogues& ihm,
                                        const SituationFeuille& f) {
    ControleSituation r;
    QString motif;
    const std::int64_t regime = NombreEnTete(f.CodeRegime).partieEntiere();
    const std::int64_t caisse = NombreEnTete(f.CodeCaisse).partieEntiere();
    if (f.ModeFSE >= 2) {
        // A card's code: the exemption indicator, then the situation number.
        const std::int64_t n = NombreEnTete(f.CodeSituation.mid(1, 4)).partieEntiere();
        const bool codesAccident = n >= 220 && n <= 227;
        if (regime == 2) {
            if (codesAccident && (f.AccidentDroitCommun || f.AccidentTravail)) {
                r.SecuriseeAutorisee = false;
                motif = QStringLiteral("incompatibilité entre accident et code situation");
            }
            if (!codesAccident && f.AccidentTravail && Parmi(caisse, {571, 575, 671, 675, 681, 685})) {
                r.FSEAutorisee = false;
                motif = QStringLiteral("incompatibilité entre AT et code caisse");
            }
        } else if (regime == 5) {
            if (!f.ALD && n == 550 && !f.AgreeRATP && !SpecialiteRemboursable(f.Specialite)) {
                r.TiersPayantAutorise = false;
                motif = QStringLiteral("prescripteur non agréé RATP et spécialité non ouverte RATP");
            }
        } else if (regime == 7) {
            ReglesMines(ihm, f, n, r, motif);
        } else if (regime == 90) {
            if (n >= 9020 && n <= 9024) {
                r.SecuriseeAutorisee = false;
                motif = QStringLiteral("incompatibilité avec code situation");
            }
        }
    } else if (f.ModeFSE == 1) {
        // A code picked from a table: the whole code is the number.
        const std::int64_t n = NombreEnTete(f.CodeSituation).partieEntiere();
        if (regime == 2) {
            if (f.AccidentDroitCommun && AccidentNonCouvert(dico, ihm, f.CodeSituation)) {
                r.SecuriseeAutorisee = false;
                motif = QStringLiteral("accidents non couverts");
            }
            if (f.AccidentTravail && n >= 2006 && n <= 2009) {
                r.FSEAutorisee = false;
                motif = QStringLiteral("incompatibilité AT / Alsace-Moselle");
            }
        } else if (regime == 5 && (n == 6011 || n == 6012)) {
            r.TiersPayantAutorise = false;
            motif = QStringLiteral("incompatibilité avec service médical RATP");
        }
    }
    if (!r.FSEAutorisee) {
        r.TiersPayantAutorise = false;
        r.SecuriseeAutorisee = false;
    }
    if (!motif.isEmpty()) r.Motif = u'(' + motif + u')';
    return r;
}

bool ControleATRegime(dialogues::Dialogues& ihm, const QString& regimeTexte, bool toujoursAfficher) {
    const std::int64_t r = NombreEnTete(regimeTexte).partieEntiere();
    const QString numero = QString::number(r);
    bool autorise = true;
    QString message;
    if (r == 1 || r == 2) {
        message = QStringLiteral(
            "Feuille de soins électronique autorisée seulement si le numéro de caisse "
            "gestionnaire\r\nde l'assuré, est identique à celui mentionné sur le feuillet AT.");
    } else if (r == 4 || r == 5) {
        message =
            QStringLiteral("L'élaboration de la FSE est autorisée à condition que le feuillet AT mentionne "
                           "l'indication du régime ") +
            (r == 4 ? QStringLiteral("SNCF") : QStringLiteral("RATP"));
    } else if (r == 6) {
        message = QStringLiteral(
            "La FSE ne doit être établie que si l'accident de travail n'est PAS pris en charge "
            "par l'armateur.\r\nDans le cas contraire, une feuille de soins PAPIER doit être "
            "établie.");
    } else if (r == 3 || (r >= 7 && r <= 10) || r == 12 || r == 16 || (r >= 90 && r <= 96) || r == 99) {
        autorise = false;
        message =
            QStringLiteral("La nature d'assurance 'Accident de travail' n'existe pas pour le régime ") +
            numero +
            QStringLiteral("\r\nLa feuille de soins doit être élaborée au titre de l'assurance maladie.");
    } else {
        autorise = false;
        message = QStringLiteral("Accident de travail non géré par FSE pour le régime ") + numero +
                  QStringLiteral(",\r\nétablir une feuille de soins PAPIER.");
    }
    if (!autorise || toujoursAfficher)
        ihm.information(message, QStringLiteral("Règle de tarification R25"), dialogues::Icone::Information);
    return autorise;
}

bool DateApresPremierActe(const QString& date, const DatesFeuille& f) {
    QString reference;
    const QString premiere = f.DatesActesTriees.section(u'|', 0, 0);
    if (LireDate(premiere).isValid()) {
        reference = premiere;
    } else if (f.ListeDatesVisible) {
        QDate plusTot;
        for (const QString& ligne : f.ListeDates) {
            const QDate d = DateOuZero(ligne);
            if (!plusTot.isValid() || d < plusTot) plusTot = d;
        }
        if (plusTot.isValid()) reference = plusTot.toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        reference = f.DateSoins;
    }
    return DateOuZero(date).daysTo(DateOuZero(reference)) >= 0;
}

bool ControlePrescriptionRegime(std::int32_t regime, std::int32_t caisse, std::int32_t centre,
                                std::int32_t qualite, const QString& dateNaissance, const QString& numeroAMC,
                                const Horloge& horloge) {
    if (SupprimeZerosGauche(numeroAMC.trimmed()).isEmpty()) return false;
    const bool regimeQualifie = (regime >= 91 && regime <= 96) || (regime == 99 && centre == 609) ||
                                (regime == 99 && centre == 613 && (caisse == 281 || caisse == 441));
    if (!regimeQualifie) return false;
    if (EstCMUCaisse(numeroAMC) || EstCMUAutreOrganisme(numeroAMC)) return false;
    if (qualite != 6) return true;
    QDate naissance = LireDate(dateNaissance);
    if (!naissance.isValid()) {
        // A day beyond the month's end is brought back to it, February
        // counting 28 days in every year.
        const std::int64_t jour = NombreEnTete(dateNaissance.mid(0, 2)).partieEntiere();
        std::int64_t mois = NombreEnTete(dateNaissance.mid(3, 2)).partieEntiere();
        const std::int64_t an = NombreEnTete(dateNaissance.mid(6, 4)).partieEntiere();
        if (jour > 0 && mois > 0 && an > 0) {
            mois = std::min<std::int64_t>(mois, 12);
            const std::int64_t fin = mois == 2                                             ? 28
                                     : (mois == 4 || mois == 6 || mois == 9 || mois == 11) ? 30
                                                                                           : 31;
            naissance =
                QDate(static_cast<int>(an), static_cast<int>(mois), static_cast<int>(std::min(jour, fin)));
        }
    }
    if (!naissance.isValid()) return false;
    return naissance.daysTo(horloge.aujourdhui()) <= 5844;
}

// --- Command SIT ----------------------------------------------------------

void LireParamsSIT(const QString& repEchange, std::int16_t& regime, QString& code) {
    regime = 0;
    code.clear();
    FichierLignes fichier(repEchange + QStringLiteral("B_SIT.PAR"));
    QString valeur;
    QString commentaire;
    if (!LireLigneValeurCommentaire(fichier, valeur, commentaire)) return;
    regime = static_cast<std::int16_t>(ConvertirEntier(valeur, 1, 99));
    if (!LireLigneValeurCommentaire(fichier, valeur, commentaire)) return;
    const qint64 n = ConvertirEntier(valeur, 1, 99999);
    if (n != 0) code = FormatZeros(n, 5);
}

void ChargerLibelleDroits(const db::Base& dico, dialogues::Dialogues& ihm, LibelleDroitsEtat& etat) {
    etat.sCodeEnreg.clear();
    etat.sLibelleEnreg.clear();
    etat.bPossibiliteALD = false;
    etat.lignes.clear();
    const QString table = TableCodesSituation(etat.OrigineLibelleDroits);
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(dico, table, rs);
    if (e.echec()) {
        AvertirTable(ihm, e, table, QStringLiteral("Recherche des taux de remboursement"));
        return;
    }
    for (db::Erreur m = rs.premier(); m.ok() && rs.courant(); m = rs.suivant())
        etat.lignes << LigneCodeSituation{rs.champ(QStringLiteral("code")).texte(),
                                          rs.champ(QStringLiteral("Libellé")).texte(),
                                          rs.champ(QStringLiteral("TauxAld")).texte()};
}

int PreselectionLibelleDroits(LibelleDroitsEtat& etat) {
    int ligne = -1;
    if (!etat.sCodeEnreg.isEmpty())
        for (int i = 0; i < etat.lignes.size(); ++i)
            if (etat.lignes.at(i).code == etat.sCodeEnreg) {
                ligne = i;
                break;
            }
    etat.sCodeEnreg.clear();
    return ligne;
}

bool ValiderLibelleDroits(dialogues::Dialogues& ihm, LibelleDroitsEtat& etat, int ligne) {
    if (ligne < 0 || ligne >= etat.lignes.size()) {
        ihm.information(
            QStringLiteral("Vous n'avez pas pas sélectionné le libellé des droits du bénéficiaire."),
            QStringLiteral("Sélection des droits du bénéficiaire"), dialogues::Icone::Exclamation);
        return false;
    }
    const LigneCodeSituation& l = etat.lignes.at(ligne);
    etat.sCodeEnreg = l.code;
    etat.sLibelleEnreg = l.libelle;
    etat.bPossibiliteALD = !l.tauxAld.trimmed().isEmpty();
    return true;
}

bool ChoixLibelleDroits(const db::Base& dico, dialogues::Dialogues& ihm, const MontrerLibelleDroits& montrer,
                        std::int16_t regime, QString& code, QString& libelle, bool& possibiliteALD) {
    LibelleDroitsEtat etat;
    etat.OrigineLibelleDroits = regime;
    ChargerLibelleDroits(dico, ihm, etat);
    etat.sCodeEnreg = code.trimmed();
    // Without a window to show, nothing can be chosen.
    if (montrer)
        montrer(etat);
    else
        etat.sCodeEnreg.clear();
    if (etat.sCodeEnreg.isEmpty()) return false;
    code = etat.sCodeEnreg;
    libelle = etat.sLibelleEnreg;
    possibiliteALD = etat.bPossibiliteALD;
    return true;
}

void ChoixCodeSituation(EtatRequete& requete, const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                        const MontrerLibelleDroits& montrer) {
    const QString fichier = QStringLiteral("B_SIT.REP");
    const QStringList abandon = {QStringLiteral("ERR0999 Abandon de la saisie par l'utilisateur")};
    // Until the choice is answered, the host finds the abandon, never the
    // answer of an earlier run.
    EcrireReponse(requete, abandon, fichier);
    std::int16_t regime = 0;
    QString code;
    LireParamsSIT(requete.RepEchange, regime, code);
    QString libelle;
    bool ald = false;
    QStringList reponse = abandon;
    if (ChoixLibelleDroits(bases.BaseDico, ihm, montrer, regime, code, libelle, ald)) {
        RequeteTaux q;
        q.CodeSituation = code;
        q.CodeRegime = FormatZeros(regime, 2);
        q.Specialite = requete.SpecialitePS;
        TauxCouverture sansALD;
        TauxRemboursement(bases.BaseDico, ihm, requete.CategoriePS, requete.SpecialitePS, q, sansALD);
        const std::int64_t n = NombreEnTete(code).partieEntiere();
        const QString taux = LigneTauxReponse(bases.BaseDico, sansALD);
        QString ligne5 = taux;
        if (!taux.startsWith(QLatin1String("100,"))) {
            if (n == 1022)
                ligne5 +=
                    QStringLiteral(" (100% si service médical SNCF ou pour certaines spécialités de PS / "
                                   "actes)");
            if (n == 6011 || n == 6012)
                ligne5 += QStringLiteral(" (100% si médecin agréé RATP ou spécialité ouverte RATP)");
        }
        if ((n >= 2001 && n <= 2007) || n == 2010 || n == 2011)
            ligne5 += QStringLiteral(" (accident non remboursé)");
        QString ligne6;
        if (ald) {
            q.ALD = true;
            TauxCouverture avecALD;
            TauxRemboursement(bases.BaseDico, ihm, requete.CategoriePS, requete.SpecialitePS, q, avecALD);
            ligne6 = LigneTauxReponse(bases.BaseDico, avecALD);
        }
        reponse = {QStringLiteral("ERR0000"),
                   code,
                   libelle,
                   ald ? QStringLiteral("O ; Patient en ALD") : QStringLiteral("N ; Pas d'ALD"),
                   ligne5,
                   ligne6};
    }
    if (!EcrireReponse(requete, reponse, fichier))
        ihm.information(QStringLiteral("Problème d'écriture du fichier ") + CheminReponse(requete, fichier),
                        QStringLiteral("Sauvegarde des paramètres"), dialogues::Icone::Exclamation);
}
