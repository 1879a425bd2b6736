#pragma once
// What the mail module's table points to.
#include "platform/messagerie/Liaison.h"
#include "platform/messagerie/Mime.h"

LiaisonTexte* NouvelleLiaisonQt();
MessageRecu LireMessageGMime(const QByteArray& brut);
MessageRecu LireMessageFichierGMime(const QString& chemin, bool entetesSeuls);
QByteArray ConstruireMessageLotGMime(const MessageLot& m);
