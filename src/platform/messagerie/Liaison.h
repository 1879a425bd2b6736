#pragma once
// A line-oriented connection to a mail server, TLS when asked, blocking as
// the transmission session is. Its implementation over Qt Network lives in
// the mail module (libcarvonel_messagerie.so), which the program opens on
// the first mail exchange: the many libraries of the network and MIME
// stacks are loaded only by the runs that send or receive mail.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct AdresseServeur {
    QString hote;
    quint16 port = 0;
    bool valide = false;
};

class LiaisonTexte {
public:
    virtual ~LiaisonTexte() = default;
    virtual bool ouvrir(const AdresseServeur& a) = 0;
    virtual void fermer() = 0;
    virtual bool ouverte() const = 0;
    // STARTTLS/STLS: the server's certificate checked against the system's
    // authorities and the file named by CARVONEL_MESSAGERIE_CA.
    virtual bool chiffrer(const QString& hote) = 0;
    virtual bool chiffree() const = 0;
    virtual bool ecrire(const QByteArray& octets) = 0;
    // One line without its CR LF; nullopt on a timeout or a closed link.
    virtual std::optional<QByteArray> lireLigne() = 0;
    virtual QString erreur() const = 0;
};
