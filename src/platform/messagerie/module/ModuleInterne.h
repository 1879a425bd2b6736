#pragma once
// What the mail module's table points to.
#include "platform/messagerie/Liaison.h"
#include "platform/messagerie/Mime.h"

LiaisonTexte* NouvelleLiaisonQt();
MessageRecu LireMessageGMime(const QByteArray& brut);
QByteArray ConstruireMessageLotGMime(const MessageLot& m);
