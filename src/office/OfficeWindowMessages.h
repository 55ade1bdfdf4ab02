#pragma once

#include <QString>

// Texts of the "Rede do escritório" window, its connection test and the status-bar panel.
namespace OfficeWindowMessages {

inline const QString MenuCaption = QStringLiteral("Rede do escritório...");
inline const QString Title = QStringLiteral("Rede do escritório");

inline const QString Role = QStringLiteral("Este computador:");
inline const QString RoleAlone = QStringLiteral("Sozinho (sem rede)");
inline const QString RoleStation = QStringLiteral("Estação (tem o aparelho e publica as chamadas)");
inline const QString RoleDesk = QStringLiteral("Mesa (mostra as chamadas da estação)");

inline const QString BrokerGroup = QStringLiteral("Broker MQTT");
inline const QString Host = QStringLiteral("Servidor:");
inline const QString Port = QStringLiteral("Porta:");
inline const QString Protocol = QStringLiteral("Protocolo:");
inline const QString User = QStringLiteral("Usuário:");
inline const QString Password = QStringLiteral("Senha:");
inline const QString CaFile = QStringLiteral("Autoridade (CA):");
inline const QString CaTip = QStringLiteral("Com este arquivo a conexão usa TLS; vazio: sem TLS");
inline const QString CertFile = QStringLiteral("Certificado do cliente:");
inline const QString KeyFile = QStringLiteral("Chave do cliente:");
inline const QString Choose = QStringLiteral("...");
inline const QString ChooseCa = QStringLiteral("Arquivo da autoridade certificadora");
inline const QString ChooseCert = QStringLiteral("Certificado do cliente");
inline const QString ChooseKey = QStringLiteral("Chave do cliente");
// The database's TLS modes as the attendant reads them; the settings keep libpq's words.
inline const QString SslDisable = QStringLiteral("desligado");
inline const QString SslAllow = QStringLiteral("só se o servidor exigir");
inline const QString SslPrefer = QStringLiteral("se possível");
inline const QString SslRequire = QStringLiteral("exigido");
inline const QString SslVerifyCa = QStringLiteral("verificar autoridade");
inline const QString SslVerifyFull = QStringLiteral("verificar autoridade e nome");
inline const QString CertFilter = QStringLiteral("Certificados (*.crt *.pem *.key);;Todos os arquivos (*)");

inline const QString OfficeGroup = QStringLiteral("Escritório");
inline const QString StationName = QStringLiteral("Nome da estação:");
inline const QString Prefix = QStringLiteral("Prefixo dos tópicos:");
inline const QString PrefixPlaceholder = QStringLiteral("duvcid/<nome da estação>");
inline const QString MoreStations = QStringLiteral("Outras estações (filiais):");
inline const QString MoreStationsPlaceholder = QStringLiteral("nenhuma (ex.: Filial Norte, Depósito)");
inline const QString MoreStationsTip = QStringLiteral(
    "Estações de outros escritórios cujo broker está ligado a este por uma ponte, separadas por vírgula. "
    "A mesa mostra também as chamadas delas, cada uma com o nome da sua estação.");
inline const QString CallbacksGroup = QStringLiteral("Retornos e recados");
inline const QString DeskName = QStringLiteral("Nome desta mesa:");
// %1 the computer's name, used when the box is left empty.
inline const QString DeskNamePlaceholder = QStringLiteral("%1 (nome do computador)");
inline const QString DeskNameTip = QStringLiteral(
    "O nome que as outras mesas veem nos retornos e recados (\"Pedido por\", \"já está com ...\")");
inline const QString CallbackKeepDays = QStringLiteral("Guardar retornos concluídos por (dias):");
inline const QString CallbackKeepDaysTip = QStringLiteral(
    "Depois disso os retornos concluídos saem da lista e ficam no arquivo do mês, no histórico do número");
inline const QString DeskLines = QStringLiteral("Linhas que abrem a ficha:");
inline const QString DeskLinesPlaceholder = QStringLiteral("todas (ex.: 1-4,9)");
inline const QString DeskLinesTip
    = QStringLiteral("Linhas cujas chamadas abrem a ficha e o aviso nesta mesa; vazio: todas");

inline const QString NextStart
    = QStringLiteral("As alterações valem na próxima vez que o programa for aberto.");
// Why the broker's users matter: a desk's user that may publish could show calls that never came.
inline const QString SecurityNote = QStringLiteral(
    "Segurança: no broker, só o usuário da estação pode publicar chamadas. A senha das mesas "
    "não deve poder publicar em \"<prefixo>/calls\" (só ler e pedir chamadas perdidas); veja "
    "docs/mqtt.md, \"O broker do escritório\".");
// "Testar conexão" of a station that finds another one of the same name online; %1 the name, %2 its id.
inline const QString TestOtherStation
    = QStringLiteral("Conectou, mas outra estação \"%1\" (instalação %2) já publica neste broker: "
                     "escolha outro nome ou desligue a outra.");
inline const QString Test = QStringLiteral("Testar conexão");
inline const QString Save = QStringLiteral("Salvar");
inline const QString Cancel = QStringLiteral("Cancelar");

// The connection test; %1 the host, %2 the port, or the reason.
inline const QString Testing = QStringLiteral("Testando a conexão com %1:%2…");
inline const QString TestWorked = QStringLiteral("Conexão com o broker %1:%2 funcionou.");
inline const QString TestFailed = QStringLiteral("A conexão falhou: %1");
inline const QString TestNoAnswer = QStringLiteral("O teste não terminou a tempo: o broker não respondeu");

// What is wrong with the typed settings.
inline const QString NoHost = QStringLiteral("Informe o servidor do broker.");
inline const QString BadPort = QStringLiteral("A porta do broker deve estar entre 1 e 65535.");
inline const QString NoStation = QStringLiteral("Informe o nome da estação.");
inline const QString BadStation = QStringLiteral("O nome da estação não pode ter os caracteres / + #.");
inline const QString BadPrefix
    = QStringLiteral("O prefixo não pode ter + nem #, nem começar ou terminar com /.");
inline const QString CertWithoutKey
    = QStringLiteral("Informe o certificado do cliente e a sua chave, ou nenhum dos dois.");
inline const QString CertWithoutCa
    = QStringLiteral("O certificado do cliente só é usado com TLS: informe também a autoridade (CA).");
// %1 the missing file.
inline const QString FileMissing = QStringLiteral("Arquivo não encontrado: %1");
inline const QString BadDeskName
    = QStringLiteral("O nome desta mesa pode ter até 64 caracteres, sem caracteres de controle.");
inline const QString BadDeskLines
    = QStringLiteral("Linhas inválidas: use números de 1 a 99 e faixas, como 1-4,9.");
inline const QString SaveFailed
    = QStringLiteral("Não foi possível gravar as configurações da rede (DuvCid.conf).");

// Status-bar panel; %1 the number of dropped messages.
inline const QString DroppedTip = QStringLiteral("Mensagens descartadas: %1");
// %1 why the last one was dropped (a message of another installation, a malformed call...).
inline const QString DroppedLastTip = QStringLiteral("A última: %1");
// The station's refusals of desks' callback requests so far.
inline const QString CallbackRefusalsTip = QStringLiteral("Pedidos de retorno recusados: %1");

} // namespace OfficeWindowMessages
