#pragma once

#include "app/ClosePolicy.h"

class QWidget;

// The question of the main window's close box where a tray exists: "Minimizar para a
// bandeja", "Sair" or "Cancelar", with "Não perguntar novamente".
ClosePolicy::Reply askCloseQuestion(QWidget *parent);
