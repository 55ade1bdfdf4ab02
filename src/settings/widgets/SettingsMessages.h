/*
 * Holds the fixed Portuguese texts of the settings window as inline constants, so every file that
 * includes this header shares one instance of each. The texts of a save that failed or needs a
 * restart come from SettingsSaveMessages rather than being repeated here, so the window and the
 * save report the same words. The help texts fill the help box that opened lists report themselves
 * to.
 */
#pragma once

#include "settings/SettingsSave.h"

#include <QString>

// Texts of the settings window: captions, tooltips and the help box.
namespace SettingsMessages {

// Caption of the settings window itself; the password and port windows use their own titles.
inline const QString WindowTitle = QStringLiteral("Configurações");
// The texts of a Save that did not store everything belong to the save.
using SettingsSaveMessages::MustRestart;
using SettingsSaveMessages::SaveFailed;
using SettingsSaveMessages::StoreSaveFailed;
inline const QString Preview = QStringLiteral("KORVANE");

// The web address template: a mode of the list kept in DuvCid.conf, stored as "Nao" in config.dvn.
inline const QString TemplateMode = QStringLiteral("Modelo");
inline const QString TemplateLabel = QStringLiteral("Modelo do endereço:");
inline const QString TemplateTip = QStringLiteral(
    "Usado no modo \"Modelo\": {numero} {nome} {linha} {tipo} {data} {hora} {registro} são trocados pelos "
    "dados da chamada");

// Help texts use '\n' to break lines in the help box.
inline const QString HelpBlockTime
    = QStringLiteral("Selecione o tempo de interrupção do bloqueio das chamadas A COBRAR se a linha estiver "
                     "programada com essa facilidade");
// The quoted mode names 'Não' and 'Sim1' to 'Sim3' must read the same as the entries of the web
// page list.
inline const QString HelpWebPage = QStringLiteral(
    "PARA ABRIR UMA PAGINA DA INTERNET SEMPRE AO RECEBER UMA CHAMADA IDENTIFICADA:\n"
    "Digite o endereço da página na barra e SELECIONE:\n"
    "'Não' para desabilitar essa função\n"
    "'Sim1' para abrir a pagina sem enviar o numero do telefone chamador\n"
    "'Sim2' para abrir a pagina enviando o numero do telefone chamador sem formatação: -> (numero)\n"
    "'Sim3' para abrir a pagina enviando o numero no padrão KORVANE: -> (A+0x+numero+E)");
inline const QString HelpLines
    = QStringLiteral("Quantidade de linhas instaladas e monitoradas.\n"
                     "Selecionar quantas linhas estão sendo analizadas pelo programa DUVANO ");
// The three user levels, from most to least rights; each level repeats the limits of the one above
// it.
inline const QString HelpUser = QStringLiteral(
    "Usuário Master - Pleno controle das operações\n"
    "Usuário Senior - Não controla as gravações das chamadas (ligar e desligar)\n"
    "Usuário Junior - Idem Senior e não podendo, inclusive, ler /efetuar download / manipular arquivos");
inline const QString HelpCancel
    = QStringLiteral("Clicar para CANCELAR as alterações e manter as configurações anteriores em vigor");
inline const QString HelpColours
    = QStringLiteral("Escolher as cores da tela principal e da listagem da agenda");
inline const QString HelpVarious
    = QStringLiteral("Clicar no quadro da seleção desejada para obter informações de ajuda:");
// The note names the 'OK' button of the 'SENHA' frame, so a change to that caption must be made
// here as well.
inline const QString HelpSave = QStringLiteral(
    "Clicar para SALVAR as configurações\n"
    "Caso contrário as configurações anteriores continuarão em vigor\n"
    "NOTA: para salvar uma nova senha, antes deve-se clicar no botão 'OK' pertencente ao quadro 'SENHA' caso "
    "contrário a senha anterior continuará vigorando");

} // namespace SettingsMessages
