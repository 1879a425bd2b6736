#pragma once
// Small SMTP (with its service extensions for STARTTLS and delivery status
// notifications) and POP3 (with STLS) clients over Qt Network, blocking as
// the session is. A server field is "host" or "host:port" (25 for SMTP,
// 110 for POP3 by default). When the server offers TLS it is used, with the
// server's certificate checked against the system's authorities and the
// file named by CARVONEL_MESSAGERIE_CA; a failed TLS start fails the
// connection (never a silent fall back to clear text).
#include "platform/messagerie/Liaison.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

AdresseServeur LireAdresseServeur(const QString& champ, quint16 portParDefaut);

class ClientSMTP {
public:
    ClientSMTP();
    ~ClientSMTP();
    bool connecter(const QString& serveur, const QString& domaineEHLO);
    bool dsn() const { return m_dsn; }
    bool tls() const { return m_liaison->chiffree(); }
    struct Notification {
        bool demandee = false;
        bool succes = false; // SUCCESS,FAILURE; else FAILURE alone
        QString enveloppe;   // ENVID
    };
    // True when the server took the message for its recipient.
    bool envoyer(const QString& de, const QString& a, const QByteArray& message, const Notification& n);
    // After a failed envoyer: true when what the server did is not known
    // (the message was written to its end and no reply came, or the writing
    // broke off): it may have taken it. False when it plainly took nothing
    // (a refusal, or the link lost before the message was written).
    bool issueInconnue() const { return m_issueInconnue; }
    // After a failed envoyer: true when the server itself refused (a 4xx or
    // 5xx reply); false when the link failed (no reply within the delay,
    // the connection lost) or the message was taken.
    bool refus() const { return m_refus; }
    void quitter();
    const QString& derniereReponse() const { return m_reponse; }
    // Why the last connection failed, in words a user reads: the link's
    // fault (refused, no answer within the delay, closed) or the server's
    // own reply.
    const QString& erreur() const { return m_erreur; }

private:
    // The code of the reply (all its lines read); 0 on a broken link.
    int reponse();
    bool echec();
    bool commande(const QByteArray& ligne, int attendu);
    bool ehlo(const QString& domaine, QStringList& extensions);

    std::unique_ptr<LiaisonTexte> m_liaison;
    bool m_dsn = false;
    bool m_issueInconnue = false;
    bool m_refus = false;
    int m_code = 0;
    QString m_reponse;
    QString m_erreur;
};

class ClientPOP3 {
public:
    ClientPOP3();
    ~ClientPOP3();
    bool connecter(const QString& serveur, const QString& compte, const QString& motDePasse);
    bool tls() const { return m_liaison->chiffree(); }
    // Number of entries; -1 on an error.
    std::int32_t nombre();
    // The whole entry (dot-unstuffed, CR LF kept); nullopt on an error or
    // an entry larger than the bound.
    std::optional<QByteArray> lire(std::int32_t numero);
    // The whole entry written to `sortie` as it arrives (dot-unstuffed,
    // CR LF kept), one line in memory at a time, whatever its size. False
    // on an error: a broken link (the connection is then closed, as the
    // rest of the dialogue cannot be trusted) or a refused write (the entry
    // is still read to its end, so that the dialogue goes on). What was
    // written by then is the caller's to discard.
    bool lireVers(std::int32_t numero, QIODevice& sortie);
    bool effacer(std::int32_t numero);
    // QUIT: the server deletes the marked entries.
    void quitter();

private:
    std::optional<QByteArray> ligneOk(const QByteArray& commande);
    // RETR: each line of the entry handed to `ligne` (without its CR LF);
    // false on a broken link or a refusal of the server. `ligne` returning
    // false makes the rest of the entry read and dropped, and the result
    // false.
    template <typename F> bool retr(std::int32_t numero, F&& ligne);

    std::unique_ptr<LiaisonTexte> m_liaison;
};

// RFC 3461 xtext of an ENVID.
QByteArray XText(const QString& texte);
