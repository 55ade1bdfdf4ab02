/*
 * Portuguese texts for the shared phone book's database settings, its connection test, the copies
 * between phone.dat and the server, and the connection strings of duvcid-book. They are inline
 * const QStrings, so every file that includes this header shares one object per text. Callers fill
 * the %1 to %4 markers with QString::arg.
 */
#pragma once

#include <QString>

// Texts of the shared phone book's settings, its connection test, the copies between phone.dat
// and the server, and duvcid-book's --database. None of them ever holds a password.
namespace DatabaseSetupMessages {

// What is wrong with the typed settings.
inline const QString NoHost = QStringLiteral("Informe o servidor do banco de dados.");
// The same range as ConnInfoBadPort, since a port of 0 or above 65535 is not a TCP port.
inline const QString BadPort = QStringLiteral("A porta do banco de dados deve estar entre 1 e 65535.");
inline const QString NoDatabase = QStringLiteral("Informe o nome do banco de dados.");
inline const QString NoUser = QStringLiteral("Informe o usuário do banco de dados.");
// Names DuvCid.conf because that is the file DatabaseSettings keeps its "BancoDeDados" group in.
inline const QString SaveFailed
    = QStringLiteral("Não foi possível gravar as configurações do banco de dados (DuvCid.conf).");

// Why a connection failed; %1 the server ("host:porta"), %2 the database, %3 the user.
inline const QString HostNotFound
    = QStringLiteral("o servidor %1 não foi encontrado: confira o nome do servidor (ou use o endereço IP).");
// The reasons start in lower case and end with a period because they are slotted into sentences
// such as TestFailed ("A conexão falhou: %1").
inline const QString Refused = QStringLiteral(
    "o servidor %1 recusou a conexão: o banco de dados não está em execução ou não atende nessa porta.");
inline const QString Unreachable = QStringLiteral("não há caminho pela rede até o servidor %1.");
inline const QString Timeout
    = QStringLiteral("o servidor %1 não respondeu a tempo: confira o endereço, a porta e o firewall.");
inline const QString Authentication
    = QStringLiteral("o servidor %1 recusou o usuário ou a senha: confira o usuário %3 e a senha.");
// ~/.pgpass is the PostgreSQL client's password file, which is read when no password is given.
inline const QString NoPassword = QStringLiteral(
    "o servidor %1 pediu uma senha para o usuário %3 e nenhuma foi informada (nem em ~/.pgpass).");
inline const QString NoSuchDatabase = QStringLiteral("o banco de dados %2 não existe no servidor %1.");
// TlsRequired and TlsRefused are opposite cases: here the chosen mode demands TLS and the server
// offers none; there the server demands TLS and the mode will not use it.
inline const QString TlsRequired = QStringLiteral(
    "o servidor %1 não aceita conexões seguras (TLS), mas o modo TLS escolhido as exige: escolha outro modo "
    "ou ative o TLS no servidor.");
// "require or stronger" follows the order of sslModes(), weakest first.
inline const QString TlsRefused = QStringLiteral(
    "o servidor %1 só aceita conexões seguras (TLS): escolha o modo TLS \"require\" ou mais forte.");
inline const QString TlsCertificate
    = QStringLiteral("o certificado do servidor %1 não foi aceito (modo TLS verify-ca ou verify-full).");
// Only %1 and %3 appear in Authentication and NoPassword. With a multi-argument arg() call,
// QString numbers the arguments by the markers that are present, so there the user would go into
// %3 as the second argument. This text has all three markers.
inline const QString NotAllowed
    = QStringLiteral("o servidor %1 não aceita conexões deste computador para o usuário %3 no banco %2.");
// %4 the driver's own words (the password, if it were there, is masked).
inline const QString Other = QStringLiteral("o servidor %1 não aceitou a conexão (%4).");

// The connection test of the window; %1 "usuario@servidor:porta/banco".
inline const QString Testing = QStringLiteral("Testando a conexão com o banco de dados %1…");
// Testing and TestWorked take the "user@host:port/database" form, not the bare "host:port" of the
// reasons.
inline const QString TestWorked = QStringLiteral("Conexão com o banco de dados %1 funcionou.");
// %1 one of the reasons above.
inline const QString TestFailed = QStringLiteral("A conexão falhou: %1");

// Connection strings (duvcid-book --database).
inline const QString ConnInfoPassword = QStringLiteral(
    "a senha não pode vir na linha de comando: deixe-a em ~/.pgpass (ou no arquivo de PGPASSFILE) "
    "ou nas configurações do DuvCid.");
inline const QString ConnInfoUnclosedQuote = QStringLiteral("um valor entre aspas simples não foi fechado.");
// Connection strings use the keyword=value form, with single quotes around values that contain
// spaces.
inline const QString ConnInfoNoEquals = QStringLiteral("esperava chave=valor, separados por espaços.");
// %1 the key.
inline const QString ConnInfoUnknownKey = QStringLiteral("chave desconhecida: %1.");
inline const QString ConnInfoBadKey = QStringLiteral("chave inválida.");
inline const QString ConnInfoBadPort = QStringLiteral("a porta deve ser um número de 1 a 65535.");
// The six names listed here should stay in step with the modes that sslModes() returns.
inline const QString ConnInfoBadSslMode
    = QStringLiteral("sslmode deve ser disable, allow, prefer, require, verify-ca ou verify-full.");
inline const QString ConnInfoUri = QStringLiteral(
    "use a forma \"host=... port=... dbname=... user=...\" (endereços postgresql:// não são aceitos).");

// Copies between phone.dat and the server; %1 where the contacts go (file or server).
inline const QString TargetNotEmpty = QStringLiteral(
    "A agenda de destino (%1) já tem contatos. Nada foi copiado; para substituí-los, confirme a "
    "substituição.");
// %1 the store, %2 its error.
inline const QString CannotRead
    = QStringLiteral("Não foi possível ler a agenda de %1 (%2). Nada foi copiado.");
// Unlike CannotRead, this text tells the user the target was left as it was.
inline const QString CannotWrite
    = QStringLiteral("Não foi possível gravar a agenda em %1 (%2). A agenda de destino não foi alterada.");
// %1 the number of records, %2 from, %3 to.
inline const QString Copied = QStringLiteral("%1 registros copiados de %2 para %3.");

// The "Agenda" part of the "Rede do escritório" window.
inline const QString Group = QStringLiteral("Agenda");
inline const QString Store = QStringLiteral("Guardar a agenda em:");
inline const QString StoreFile = QStringLiteral("Arquivo phone.dat neste computador (padrão)");
inline const QString StoreServer = QStringLiteral("Servidor de banco de dados do escritório");
inline const QString Host = QStringLiteral("Servidor:");
inline const QString Port = QStringLiteral("Porta:");
inline const QString Database = QStringLiteral("Banco de dados:");
inline const QString User = QStringLiteral("Usuário:");
inline const QString Password = QStringLiteral("Senha:");
// An empty password field is not an error: the password is then looked up in ~/.pgpass.
inline const QString PasswordTip
    = QStringLiteral("Vazia: a senha de ~/.pgpass, se houver. Fica só em DuvCid.conf, que só você pode ler.");
inline const QString SslMode = QStringLiteral("Conexão segura (TLS):");
inline const QString SslModeTip = QStringLiteral(
    "disable: nunca; prefer: se o servidor tiver; require: sempre; verify-ca / verify-full: sempre, "
    "conferindo o certificado do servidor");
inline const QString Test = QStringLiteral("Testar conexão");
inline const QString CopyToServer = QStringLiteral("Copiar agenda para o servidor");
inline const QString CopyFromServer = QStringLiteral("Copiar agenda do servidor");
// %1 "usuario@servidor:porta/banco".
inline const QString AskCopyToServer
    = QStringLiteral("Copiar a agenda deste computador (phone.dat) para o banco de dados %1?");
// The \n splits the question from the warning about deletion, so the message box shows them on two
// lines.
inline const QString AskReplaceServer = QStringLiteral(
    "O banco de dados %1 já tem uma agenda com contatos. Substituí-la pela agenda deste computador?\n"
    "Os contatos que estão no servidor serão apagados.");
// Also two lines, and here the contacts that are overwritten are those in phone.dat.
inline const QString AskCopyFromServer
    = QStringLiteral("Substituir a agenda deste computador (phone.dat) pela agenda do banco de dados %1?\n"
                     "Os contatos que estão em phone.dat serão substituídos.");
inline const QString NothingCopied = QStringLiteral("Nada foi copiado.");
// %1 why the server's phone book could not be opened.
inline const QString CannotOpenServer = QStringLiteral("Não foi possível abrir a agenda do servidor: %1");
// The progress text shown while a copy runs.
inline const QString Copying = QStringLiteral("Copiando a agenda…");

} // namespace DatabaseSetupMessages
