/*
 * Builds the dialog that shows and edits the network settings, and lets the network type decide
 * what can be changed. Type 0 shows only a message, type 8 asks for a mailbox and its password,
 * and the other types show all five fields. The constructor fills the fields from the settings it
 * receives, and button_ok_Click sends them to the SanteSurf component for type 8 or to
 * EnregistrerProprietes otherwise. For type 8 the caller must give the billing identification
 * before the user can press Ok.
 */
#include "transmission/ui/FrmVisuProprieteTeletrans.h"

#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "transmission/BibliothequeRSS.h"
#include "transmission/ProprietesTransmission.h"
#include "transmission/TransportSanteSurf.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Copies the values out of `actuels` and keeps no reference to it, so the caller sees no change
// until it reads the settings again. The remote connection has no field here: it is held in
// m_connexion and goes back out with the save.
FrmVisuProprieteTeletrans::FrmVisuProprieteTeletrans(ContexteExecution& ctx, std::int32_t type,
                                                     const ParametresReseau& actuels, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx), m_type(type), m_connexion(actuels.ConnexionDistante) {
    setObjectName(QStringLiteral("FrmVisuProprieteTeletrans"));
    setWindowTitle(QStringLiteral("Propriétés de la Télétransmission   (Système NT-2000-XP)"));
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("message"));
    message->setAlignment(Qt::AlignCenter);
    message->setFrameShape(QFrame::Box);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // Every field is a child of Picture1, so hiding that one widget hides the whole form.
    const auto champ = [this](const char* nom, const QString& valeur) {
        auto* c = new QLineEdit(valeur, Picture1);
        c->setObjectName(QString::fromLatin1(nom));
        return c;
    };
    ServeurMail = champ("ServeurMail", actuels.ServeurSMTP);
    ServeurPOP3 = champ("ServeurPOP3", actuels.ServeurPOP3);
    LoginPOP3 = champ("LoginPOP3", actuels.LoginPOP3);
    MPassePOP3 = champ("MPassePOP3", actuels.MotdePassePOP3);
    MPassePOP3->setEchoMode(QLineEdit::Password);
    EMail = champ("EMail", actuels.E_Mail);
    auto* f = new QFormLayout(Picture1);
    f->addRow(QStringLiteral("Serveur Mail"), ServeurMail);
    f->addRow(QStringLiteral("Serveur POP3"), ServeurPOP3);
    f->addRow(QStringLiteral("Login POP3"), LoginPOP3);
    f->addRow(QStringLiteral("Mot de Passe POP3"), MPassePOP3);
    f->addRow(QStringLiteral("Adresse Electronique"), EMail);
    button_ok = new QPushButton(QStringLiteral("&Ok"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_annuler = new QPushButton(QStringLiteral("&Quitter"), this);
    button_annuler->setObjectName(QStringLiteral("button_annuler"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(button_ok);
    boutons->addWidget(button_annuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(message);
    l->addWidget(Picture1);
    l->addLayout(boutons);

    // The RSS library is asked for its version only for type 0; the other types pass no version.
    message->setText(
        MessageProprietes(type, parametres::LireParametre(ctx.bases, CodeParametre::ReseauMessagerie),
                          ctx.requete.ReroutageCNDA, type == 0 ? VersionBibliothequeRSS() : std::nullopt));
    // The RSS network keeps its settings in its own library: nothing to
    // edit, nothing to save.
    button_ok->setEnabled(type != 0);
    // With the form hidden and Ok disabled for type 0, the focus has to go to Quitter, the one
    // button still usable.
    Picture1->setVisible(type != 0);
    (type != 0 ? button_ok : button_annuler)->setFocus();
    if (type == 8) {
        // The mailer's component knows its servers and address: only its
        // mailbox and password are asked.
        for (QLineEdit* c : {ServeurMail, ServeurPOP3, EMail})
            f->setRowVisible(c, false);
        // The cast holds because addRow was given a text, for which QFormLayout creates a QLabel
        // itself. A row added with another label widget would break it.
        static_cast<QLabel*>(f->labelForField(LoginPOP3))->setText(QStringLiteral("Nom de la BAL"));
        static_cast<QLabel*>(f->labelForField(MPassePOP3))->setText(QStringLiteral("Not de Passe"));
        message->setText(VersionSanteSurf());
    }
    // Sized last: the height hint must be taken once the rows and the form that do not apply are
    // hidden.
    resize(520, sizeHint().height());
    connect(button_ok, &QPushButton::clicked, this, &FrmVisuProprieteTeletrans::button_ok_Click);
    connect(button_annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Saves and closes. The two paths differ on failure: type 8 can be refused and then keeps the
// window open with what was typed, while the other path always closes.
void FrmVisuProprieteTeletrans::button_ok_Click() {
    if (m_type == 8) {
        // Refused by the component: the window stays for another try.
        if (!MAJ_ParametresSanteSurf(m_ctx, m_identification, m_ctx.requete.RepEchange, m_connexion,
                                     LoginPOP3->text(), MPassePOP3->text()))
            return;
        MPassePOP3->clear();
        accept();
        return;
    }
    // Starts from an empty structure, so each setting must be copied here to be saved, including
    // the connection that has no field.
    ParametresReseau p;
    p.ConnexionDistante = m_connexion;
    p.ServeurSMTP = ServeurMail->text();
    p.ServeurPOP3 = ServeurPOP3->text();
    p.LoginPOP3 = LoginPOP3->text();
    p.MotdePassePOP3 = MPassePOP3->text();
    p.E_Mail = EMail->text();
    EnregistrerProprietes(m_ctx, m_type, p);
    // The field keeps no copy of the password once the window closes.
    MPassePOP3->clear();
    accept();
}
