#pragma once
// What the prescribers' and radiation apparatus windows share: a list face
// (the table's rows, "&Nouveau", "&Modifier", "&Supprimer") and an entry
// frame shown in its place, "&Fermer" reachable from both.
#include <QDialog>

class GrilleCodes;
class QFormLayout;
class QGroupBox;
class QPushButton;

class FenetreListeEtSaisie : public QDialog {
    Q_OBJECT
public:
    GrilleCodes* fpListe;
    QPushButton *Bouton_Ajout, *Bouton_Modif, *Bouton_Suppr, *Bouton_Quitter;
    QGroupBox* Frame_App;
    QPushButton *Bouton_oK, *Bouton_Annul;

protected:
    FenetreListeEtSaisie(const QStringList& titres, QWidget* parent);
    // The entry boxes, laid in the frame above its two buttons.
    void poserSaisie(QFormLayout* champs);
    // The list refilled: no row chosen, change and delete disabled.
    void remplirListe(const QStringList& lignes);
    // The frame shown in the list's place under that caption.
    void entree(const QString& titre);
    // Back to the list face; nothing written.
    void Bouton_Annul_Click();

    int m_ligne = -1; // the row worked on; -1 while a new row is entered

private:
    QWidget* m_vueListe;
};
