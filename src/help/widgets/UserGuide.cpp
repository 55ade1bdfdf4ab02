/*
 * Holds the user guide as one fixed HTML page in Portuguese, returned by html() and loaded into
 * the help window's text browser. The page is a row of numbered sections, each opened by a named
 * anchor (inicio, lista, agenda, aparelho and so on, up to rede and agenda-servidor) that a link
 * ending in a hash and that name can scroll to. It covers daily use, settings, files, call alerts,
 * tray and backup behaviour, numbers, the call history and the office network options.
 */
#include "help/widgets/UserGuide.h"

// QStringLiteral builds the text from the literal, so every call returns the same content and no
// file is read. Whatever the guide says about menus, keys, file names or limits is text only and
// has to be edited here to stay true.
QString UserGuide::html()
{
    // The raw string with the html delimiter lets the page hold double quotes and the backslashes
    // of the sample settings lines without C++ escapes; those backslashes reach the page exactly
    // as written. Entities such as the arrow and the escaped ampersand are resolved by the text
    // browser. A right parenthesis followed by html and a quote anywhere in the page would end the
    // literal early, so that sequence must not appear in the guide text.
    return QStringLiteral(
        R"html(<html><head><meta charset="utf-8"><title>DuvCid - Guia do usuário</title></head>
<body>
<h1>DuvCid - Guia do usuário</h1>
<p>O DuvCid recebe do identificador de chamadas, ligado a uma porta serial, as chamadas de até 40 linhas
telefônicas: mostra cada chamada na hora, guarda o registro do dia, consulta a agenda e imprime relatórios.</p>

<h2><a name="inicio"></a>1. Início</h2>
<ul>
<li>Ao abrir, o programa lê as configurações (<tt>config.dvn</tt>), abre a porta serial e acerta o relógio do
aparelho com a data e a hora do computador.</li>
<li>Se a porta não puder ser aberta, aparece <i>Porta Inválida</i>: clique em OK para escolher outra porta
nas configurações (o programa pede para ser reiniciado depois de salvar) ou em Cancelar para continuar sem
aparelho.</li>
<li>Só uma cópia do programa roda por vez; abrir outra não faz nada.</li>
<li>A barra de status mostra a porta em uso (por exemplo <tt>Com1 / 19200,N,8,1</tt>), o modelo do aparelho e
a pasta de gravações.</li>
</ul>

<h2><a name="lista"></a>2. Lista de chamadas</h2>
<ul>
<li>Cada chamada aparece no alto da lista: <b>R</b> recebida, <b>E</b> efetuada, a linha, o número, o nome da
agenda (ou "-"), a data, a hora e a duração.</li>
<li>Clique numa chamada para abrir a agenda nesse número; clique duas vezes, ou selecione a chamada e aperte
<b>Enter</b>, para abrir a <b>ficha</b> de quem ligou (veja o item 9); clique no título de uma coluna para
ordenar.</li>
<li>As chamadas de cada dia são gravadas em <tt>logMMDD.idc</tt> (mês e dia) na pasta do programa.
<b>Arquivos &rarr; Ler</b> abre um desses arquivos na lista.</li>
<li><b>Arquivos &rarr; Chamadas de hoje</b> (ou <b>Ctrl+H</b>) mostra todas as chamadas de hoje no histórico
(item 14), prontas para imprimir.</li>
</ul>

<h2><a name="agenda"></a>3. Agenda</h2>
<ul>
<li><b>Agenda</b> abre a ficha dos contatos: nome, contato, endereço, documentos, e-mails e até seis
telefones.</li>
<li>Use os botões para ir ao registro anterior ou ao próximo, criar um registro novo, apagar ou pesquisar.</li>
<li>O nome que aparece na lista de chamadas vem da agenda, comparando os últimos oito dígitos do número.</li>
<li>O menu da agenda oferece a listagem de todos os registros, exportação, cópia de segurança e
restauração, e a impressão da ficha ou da agenda inteira.</li>
</ul>

<h2><a name="aparelho"></a>4. Funções do identificador</h2>
<ul>
<li><b>Acertar data e hora do aparelho</b>: envia o relógio do computador ao aparelho.</li>
<li><b>Download e salvar memória em arquivo</b>: copia as chamadas guardadas na memória do aparelho para um
arquivo <tt>.idc</tt>.</li>
<li><b>Apagar memória de chamadas do aparelho</b>: pede confirmação antes de apagar.</li>
<li><b>Testar comunicação com o aparelho</b>: mostra os parâmetros que o aparelho informa.</li>
</ul>

<h2><a name="config"></a>5. Configurações</h2>
<ul>
<li><b>Configurações &rarr; Setup geral</b> abre a janela de configurações (pede a senha, se houver uma).</li>
<li>Ali se escolhem: a página da internet aberta a cada chamada identificada (Nao, Sim1, Sim2, Sim3 ou
Modelo, veja o item 9), as
cores e a fonte das listas, a porta serial, o nível do usuário, o número de linhas e o tempo de bloqueio
das chamadas a cobrar. Ao passar o mouse sobre cada quadro, o quadro <i>Observações</i> explica a opção.</li>
<li>As mudanças valem na hora; <b>Salvar</b> as guarda para a próxima vez. <b>Cancelar</b> apenas fecha a
janela.</li>
<li><b>Níveis</b>: <i>Master</i> e <i>Senior</i> usam tudo; <i>Junior</i> não abre arquivos, a agenda,
a memória do aparelho nem a impressão.</li>
<li><b>Senha</b>: digite a nova senha (até 8 caracteres, maiúsculas e minúsculas diferentes) em
<i>Entre</i> e <i>Reentre</i>, clique em <i>Aceitar</i> e depois em <i>Salvar</i>. Para desativar a senha,
use a palavra <tt>nosenha</tt> nos dois campos.</li>
</ul>

<h2><a name="impressao"></a>6. Impressão</h2>
<ul>
<li><b>Arquivos &rarr; Imprimir</b> imprime o relatório do arquivo de chamadas aberto por último com
<b>Arquivos &rarr; Ler</b> (sem um arquivo lido, o programa pede que se leia um primeiro);
<b>Visualizar impressão</b> mostra as mesmas páginas na tela. Na agenda, o menu imprime a ficha atual ou
todos os registros.</li>
<li>A janela de impressão permite escolher a impressora ou gerar um arquivo PDF.</li>
</ul>

<h2><a name="porta"></a>7. Porta serial no Linux e o grupo <tt>dialout</tt></h2>
<ul>
<li>As portas aparecem como Com1 a Com32. Sem outra escolha, Com1 é <tt>/dev/ttyS0</tt>, Com2 é
<tt>/dev/ttyS1</tt> e assim por diante.</li>
<li>Para um adaptador USB, escolha a porta e clique em <b>Dispositivo...</b>: a lista mostra os dispositivos
encontrados (<tt>/dev/ttyUSB0</tt>, <tt>/dev/ttyACM0</tt>, <tt>/dev/serial/by-id/...</tt>); também é possível
digitar o caminho. A lista de portas mostra o dispositivo ao lado de cada número escolhido. Salve e
reinicie o programa.</li>
<li>No Debian, só usuários do grupo <tt>dialout</tt> podem abrir portas seriais. Se a barra de status disser
<i>Permission denied</i>, peça ao administrador:<br><tt>sudo adduser SEU_USUARIO dialout</tt><br>e entre de
novo na sessão.</li>
<li>Os parâmetros da porta ficam em <tt>~/.config/DuvCid/DuvCid.conf</tt>.</li>
</ul>

<h2><a name="arquivos"></a>8. Onde ficam os arquivos</h2>
<p>Na pasta do programa (mostrada em <b>Ajuda &rarr; Informações sobre o programa</b>): <tt>config.dvn</tt>
(configurações, legível só pelo seu usuário), <tt>phone.dat</tt> (agenda) e os registros de chamadas
<tt>.idc</tt>. Quando a pasta do programa não pode ser gravada (programa instalado no sistema),
os dados ficam na pasta de dados do usuário, dentro de <tt>~/.local/share</tt>. Faça cópias de segurança da agenda pelo menu da agenda.
O arquivo <tt>comandos.log</tt> guarda o resultado do comando executado a cada chamada.</p>

<h2><a name="avisos"></a>9. Avisos de chamada: notificação, ficha, endereço e comando</h2>
<ul>
<li><b>Notificação</b>: cada chamada recebida aparece num aviso da área de trabalho, sobre qualquer janela:
o nome do contato (ou o número), o número no formato <tt>(11) 3333-4444</tt>, a linha e se foi
<i>Recebida</i> ou <i>Efetuada</i>. O botão <b>Abrir ficha</b> do aviso abre a ficha de quem ligou. Sem
serviço de notificações, o aviso aparece junto ao ícone da área de notificação.</li>
<li><b>Ficha de quem ligou</b>: mostra os dados e as observações do contato e as últimas 20 chamadas do
número (data, hora, linha e tipo), tiradas dos registros diários. Botões: <i>Editar contato</i> (ou
<i>Cadastrar</i>, para um número que não está na agenda: abre a agenda num registro novo com o número já
preenchido), <i>Abrir página</i> (a página da internet deste número) e <i>Copiar número</i>. Há uma ficha por
número; uma nova chamada do mesmo número a atualiza. A ficha abre pelo aviso, por um clique duplo (ou
<b>Enter</b>) numa chamada da lista, pelo <i>Abrir ficha</i> do menu da chamada (item 12), por um clique duplo
no histórico ou, se configurado, a cada chamada recebida.</li>
<li><b>Modelo de endereço</b>: em <b>Setup geral</b>, escolha <i>Modelo</i> em <i>Ativar URL</i> e digite o
endereço em <i>Modelo do endereço</i>. A cada chamada recebida o programa abre esse endereço trocando os
campos entre chaves pelos dados da chamada, cada um codificado para endereço (espaços, acentos, <tt>&amp;</tt>
e <tt>#</tt> não quebram o endereço):
<table border="1" cellpadding="3">
<tr><th>Campo</th><th>Valor</th></tr>
<tr><td><tt>{numero}</tt></td><td>o número como o aparelho enviou</td></tr>
<tr><td><tt>{nome}</tt></td><td>o nome na agenda (vazio se o número não está na agenda)</td></tr>
<tr><td><tt>{linha}</tt></td><td>a linha da chamada</td></tr>
<tr><td><tt>{tipo}</tt></td><td><tt>Recebida</tt> ou <tt>Efetuada</tt></td></tr>
<tr><td><tt>{data}</tt></td><td>a data, como <tt>2026-12-13</tt></td></tr>
<tr><td><tt>{hora}</tt></td><td>a hora, como <tt>09:40:05</tt></td></tr>
<tr><td><tt>{registro}</tt></td><td>o número do registro na agenda (vazio se não há)</td></tr>
</table>
Exemplo: <tt>https://crm.exemplo.com.br/busca?tel={numero}&amp;nome={nome}</tt>. Um campo desconhecido ou sem
a chave de fechamento fica como foi escrito. O modo <i>Modelo</i> fica em <tt>DuvCid.conf</tt>; no
<tt>config.dvn</tt> ele aparece como <i>Nao</i>, e uma cópia antiga do programa não abre página.</li>
<li><b>Comando a cada chamada</b>: um programa executado a cada chamada, para avisar um chat, um CRM ou a
automação da casa. Ele é executado diretamente, sem interpretador de comandos: cada palavra é um argumento,
aspas duplas juntam palavras num argumento só, e os mesmos campos <tt>{numero}</tt>, <tt>{nome}</tt>... são
trocados dentro do argumento em que estão (um nome com espaços ou aspas continua um único argumento). O
caminho do programa não aceita campos. Ponha <tt>--</tt> antes dos campos, como no exemplo abaixo: quase
todo programa entende <tt>--</tt> como o fim das opções, e assim um nome que comece com hífen (um contato
chamado <tt>-v</tt> ou <tt>-osaida.txt</tt>) chega ao programa como texto e nunca como uma opção dele. O
número só chega ao comando (e à página da internet) se tiver apenas algarismos e os símbolos que o aparelho
envia (<tt>* # + - ( ) .</tt> e espaço); um número com qualquer outro caractere, como um vindo da rede do
escritório, não executa o comando e deixa o motivo na barra de status. Cada execução tem um tempo limite
(10 segundos, se nada for configurado); passado o limite, o programa é encerrado junto com tudo o que ele
iniciou (um script e os programas que ele chamou). A saída e o resultado de cada execução vão para
<tt>comandos.log</tt> na pasta do programa. No máximo 4 comandos rodam ao mesmo tempo; os seguintes esperam
a vez, na ordem das chamadas, e nenhum é perdido. Se o programa não existe ou não pode ser executado, uma
linha vai para <tt>comandos.log</tt> e outra para a barra de status; a chamada é listada e gravada
normalmente.</li>
<li><b>Onde configurar</b>: no arquivo <tt>~/.config/DuvCid/DuvCid.conf</tt>, grupo <tt>[Avisos]</tt> (com o
programa fechado):
<pre>[Avisos]
Notificar=true            ; avisos na área de trabalho
SoRecebidas=true          ; false: também as chamadas efetuadas
Linhas="1-4,9"            ; vazio: todas as linhas
Duracao=10                ; segundos que o aviso fica na tela
FichaCadaChamada=false    ; true: abrir a ficha a cada chamada recebida
Comando="/usr/local/bin/avisa -- {numero} \"{nome}\" {linha}"
ComandoLimite=10          ; segundos até encerrar o comando
ModeloAtivo=false         ; o modo Modelo da página da internet
ModeloEndereco="https://crm.exemplo.com.br/busca?tel={numero}"</pre></li>
</ul>

<h2><a name="monitoramento"></a>10. Monitoramento o dia todo: bandeja, aparelho desconectado, cópia da agenda</h2>
<ul>
<li><b>Fechar a janela</b>: onde a área de trabalho tem bandeja (área de notificação), o botão de fechar
pergunta o que fazer, porque com o programa fechado as chamadas deixam de ser identificadas e registradas:
<i>Minimizar para a bandeja</i> (o programa continua identificando as chamadas, só a janela some),
<i>Sair</i> (encerra o programa) ou <i>Cancelar</i> (nada muda). Marcando <i>Não perguntar novamente</i>, a
resposta fica guardada e passa a valer sem pergunta (nas preferências, a opção de fechar a janela volta a
perguntar). <b>Arquivos &rarr; Sair</b> e o <i>Sair</i> da bandeja encerram sem perguntar, e o fim da sessão
(desligar, sair do usuário) também encerra sem perguntar. Sem bandeja, fechar a
janela pergunta &quot;Encerrar o DuvCid? As chamadas deixarão de ser registradas.&quot; (<i>Encerrar</i> ou
<i>Cancelar</i>, o padrão); com <i>Minimizar para a bandeja</i> escolhido nas preferências, a janela é
minimizada na barra de tarefas e o programa continua identificando as chamadas.</li>
<li><b>Ícone da bandeja</b>: um clique mostra a janela. O menu do ícone (botão direito) tem <i>Mostrar</i>,
<i>Agenda</i> (mostra a janela e abre a agenda) e <i>Sair</i>.</li>
<li><b>Aparelho desconectado</b>: enquanto a porta serial está perdida (cabo ou adaptador USB retirado) ou
não pôde ser aberta, uma faixa vermelha acima da lista de chamadas avisa que as chamadas <b>não</b> estão
sendo identificadas nem registradas, o ícone da bandeja fica cinza com um triângulo vermelho e a dica do
ícone diz o mesmo. O programa tenta reconectar sozinho; quando o aparelho volta, a faixa some e o ícone
volta ao normal.</li>
<li><b>Aparelho que não responde</b>: com o modelo Norvi CID T, que responde às consultas do programa,
três consultas seguidas sem nenhum byte do aparelho (6 segundos) mostram a faixa e a dica
<i>O aparelho não responde em ComN</i> até que ele volte a enviar algo.</li>
<li><b>Relógio e download na barra de status</b>: depois de enviar o relógio, a barra de status mostra
<i>Relógio enviado ao aparelho: dd/MM hh:mm</i> com a data e a hora enviadas, e
<i>Relógio do aparelho acertado: dd/MM hh:mm</i> quando o aparelho responde depois dele. Depois de um download, ela diz
quantas chamadas foram gravadas e em qual arquivo, e a barra de progresso some. Durante o download há o
botão <b>Cancelar download</b> ao lado da barra de progresso: ele encerra na hora um download parado (sem
esperar o tempo limite), nenhum arquivo é gravado e as chamadas continuam na memória do aparelho.</li>
<li><b>Cópia diária da agenda</b>: ligada de fábrica, na pasta <tt>copias</tt> dentro da pasta do programa
(criada sozinha), guardando as 7 últimas cópias. Nas preferências pode-se escolher outra pasta (um pen drive,
uma pasta da rede, que é melhor: a cópia fica fora do computador) e quantas cópias manter. Na primeira
abertura de cada dia, e de novo ao encerrar o programa, a agenda
(<tt>phone.dat</tt>) é copiada para <tt>agenda-AAAA-MM-DD.dat</tt> nessa pasta; se o programa fica aberto
de um dia para o outro, a cópia do novo dia é feita sozinha. A cópia é gravada inteira ou não é gravada:
uma cópia interrompida nunca substitui a anterior. As cópias mais antigas além do número escolhido são
apagadas (só os arquivos <tt>agenda-AAAA-MM-DD.dat</tt>; nenhum outro arquivo da pasta é tocado). Se a
pasta não existe, não aceita gravação ou está cheia, a barra de status avisa, a agenda não é alterada e a
cópia é tentada de novo no dia seguinte. Para restaurar, use <b>Agenda &rarr; Ler backup</b> e escolha a
cópia: ela contém tudo o que é preciso (o índice <tt>index.tmp</tt> é refeito a partir dela). Com o campo
da pasta vazio, não há cópia diária.</li>
<li><b>Iniciar com o sistema</b>: ligada nas preferências, grava a entrada
<tt>~/.config/autostart/duvcid.desktop</tt> (ou em <tt>$XDG_CONFIG_HOME/autostart</tt>), e o programa abre
sozinho quando o usuário entra na sessão; desligada, a entrada é apagada.</li>
<li><b>Mostrar as chamadas de hoje ao abrir</b>: desligada (o padrão), a lista de chamadas começa vazia;
ligada, ao abrir o programa a lista recebe as chamadas do registro do dia (<tt>log&lt;MMdd&gt;.idc</tt>) na
ordem do arquivo, como em <b>Arquivos &rarr; Ler</b>, e as chamadas que chegam ficam acima delas. Um registro
cortado no meio de uma linha, maior que 64 MB ou que não pode ser lido fica de fora: a barra de status diz
por quê e a lista começa vazia.</li>
<li><b>Acessibilidade</b>: cada lâmpada do painel de linhas tem um nome que o leitor de tela lê, como
<i>Linha 14 ocupada</i> ou <i>Linha 14 livre</i>; uma linha ocupada é um quadrado cheio com uma marca branca
no canto, uma linha livre é só o contorno, então a diferença não depende das cores. As imagens de
comunicação também dizem o estado (<i>Enviando ao aparelho</i>, <i>Recebendo do aparelho</i>, <i>Sem
comunicação no momento</i>).</li>
<li><b>Onde fica</b>: em <tt>~/.config/DuvCid/DuvCid.conf</tt>, grupo <tt>[Balcao]</tt>:
<pre>[Balcao]
AoFechar=perguntar        ; perguntar, bandeja ou sair
CopiaAgendaPasta=/media/loja/PENDRIVE   ; padrão: copias; vazio: sem cópia
CopiaAgendaManter=7       ; de 1 a 366 cópias
IniciarComSistema=false
ChamadasDeHojeAoAbrir=false</pre></li>
</ul>
<h2><a name="preferencias"></a>11. Preferências e janelas</h2>
<p>Em <b>Configurações</b> &rarr; <b>Preferências...</b> (com a mesma senha do <b>Setup geral</b>, se houver
uma) ficam as escolhas do dia a dia do balcão. Nada vale antes de <b>Salvar</b>; <b>Cancelar</b> ou Esc
fecham a janela sem mudar nada. Tudo fica em <tt>DuvCid.conf</tt> (grupos <tt>[Balcao]</tt> e
<tt>[Avisos]</tt>); o <tt>config.dvn</tt> não muda.</p>
<ul>
<li><b>Números</b>: <i>Mostrar os números formatados</i> mostra <tt>(11) 98765-4321</tt> em vez de
<tt>11987654321</tt> (os arquivos continuam com o número como o aparelho enviou); <i>Comparar DDD</i> procura
o nome comparando DDD e número antes da regra dos 8 últimos dígitos, e marca com "?" um nome achado só pelos
8 dígitos. Desligado, o programa responde como sempre respondeu.</li>
<li><b>Ao fechar a janela principal</b>: <i>Perguntar</i>, <i>Minimizar para a bandeja</i> (a identificação
das chamadas continua) ou <i>Sair</i>. <b>Iniciar com o sistema</b> abre o programa ao entrar na sessão.</li>
<li><b>Cópia diária da agenda</b>: a <i>Pasta</i> (de fábrica <tt>copias</tt>, ao lado do programa; um pen
drive, uma pasta da rede; o botão <i>Escolher...</i> procura a pasta) e quantas cópias manter (de 1 a 366).
Com a pasta vazia, não há cópia.</li>
<li><b>Avisos de chamada</b>: a notificação na área de trabalho (só recebidas ou todas, as linhas, como
<tt>1-4,9</tt>, e quantos segundos fica na tela), abrir a ficha a cada chamada, e o comando a cada chamada com
seu tempo limite, como descritos no item 9.</li>
</ul>
<p><b>Janelas</b>: a agenda, a listagem, as configurações, a senha, as preferências, a ficha, a ajuda e as
informações sobre o programa pertencem à janela principal: ficam na frente dela, abrem centralizadas sobre
ela na primeira vez e, depois, onde foram deixadas, com o mesmo tamanho. Uma janela nunca abre fora da área
útil da tela; se ela estava num monitor que não existe mais, abre no monitor atual. As mensagens aparecem
sobre a janela em que se está trabalhando. A largura das colunas da lista de chamadas também é lembrada (para
cada tamanho de fonte), e a coluna <i>Nome</i> ocupa o espaço que sobra. Numa tela pequena ou com escala
grande (125&nbsp;%, 200&nbsp;%), as janelas mais altas que a tela ganham barra de rolagem e os botões
<i>Salvar</i> e <i>Cancelar</i> ficam sempre visíveis. Tudo fica em <tt>DuvCid.conf</tt>, grupo
<tt>[Janelas]</tt>.</p>
<h2><a name="numeros"></a>12. Números, "Comparar DDD" e o menu da chamada</h2>
<ul>
<li><b>Números formatados</b>: a lista de chamadas, a ficha, o aviso e os relatórios impressos mostram os
números como se escrevem: <tt>(11) 98765-4321</tt> (celular com DDD), <tt>(11) 3333-4444</tt> (fixo com DDD),
<tt>3333-4444</tt> e <tt>98765-4321</tt> (sem DDD), <tt>0800 123 4567</tt> (também 0300, 0500 e 0900),
<tt>0 (11) 3333-4444</tt> e <tt>0 21 (11) 3333-4444</tt> (com o 0 e o código da operadora). Números de
serviço (<tt>190</tt>, <tt>102</tt>) e qualquer outro formato aparecem como o aparelho enviou. Só a tela e o
papel mudam: os registros diários, os arquivos baixados, a ordenação da lista e as cópias guardam os dígitos
enviados pelo aparelho. No relatório de chamadas, um número que não cabe formatado na coluna sai como foi
enviado; na folha da agenda, quando os seis telefones de um contato formatados passariam da margem, os
daquele contato saem como foram cadastrados. A formatação pode ser desligada nas preferências (no arquivo
<tt>DuvCid.conf</tt>, grupo <tt>[Balcao]</tt>, chave <tt>FormatarNumeros=false</tt>); o relatório impresso
volta então ao formato <tt>(11) 33334444</tt>.</li>
<li><b>Regra dos 8 dígitos</b>: o nome de quem liga vem do contato cujo telefone termina com os mesmos 8
caracteres do número. Assim <tt>4133334444</tt> e <tt>11933334444</tt> recebem o nome do mesmo contato.</li>
<li><b>Comparar DDD</b> (nas preferências; chave <tt>CompararDDD</tt> do grupo <tt>[Balcao]</tt>, desligada de fábrica, para que uma instalação existente
continue com os mesmos nomes): quando o número da chamada e um telefone da agenda têm DDD, o programa
compara primeiro o DDD e o número do assinante, aceitando o nono dígito dos celulares (<tt>(21) 8888-7777</tt>
cadastrado antes do nono dígito vale para <tt>(21) 98888-7777</tt>), e também telefones cadastrados com
parênteses, espaços ou hífen. Só depois vale a regra dos 8 dígitos; um contato achado apenas por ela aparece
com <b>?</b> depois do nome na lista, na ficha e no aviso (por exemplo <tt>LOJA CURITIBA ?</tt>), para
lembrar que o DDD não confere. O <b>?</b> nunca vai para os arquivos: o registro diário guarda o nome como
sempre. As chamadas de um arquivo aberto por <b>Ler</b> recebem o nome e o <b>?</b> do mesmo jeito.</li>
<li><b>Menu da chamada</b>: clique com o botão direito numa chamada da lista, ou selecione-a e aperte a tecla
de menu ou <b>Shift+F10</b>:
<ul>
<li><i>Copiar número</i>: copia o número como o aparelho enviou;</li>
<li><i>Copiar número formatado</i>: copia o número como <tt>(11) 98765-4321</tt>;</li>
<li><i>Abrir ficha</i>: a ficha de quem ligou (item 9);</li>
<li><i>Editar contato</i>: para um número que está na agenda, abre a agenda na ficha desse contato;</li>
<li><i>Adicionar à agenda</i>: para um número que não está na agenda, abre a agenda num contato novo com o
número no primeiro telefone; falta só digitar o nome;</li>
<li><i>Abrir conversa no WhatsApp</i>: só para celulares com DDD; abre no navegador o endereço
<tt>https://wa.me/55</tt> seguido do DDD e do número.</li>
</ul></li>
</ul>
<h2><a name="agenda-edicao"></a>13. Agenda: salvar, descartar e pesquisar enquanto digita</h2>
<ul>
<li><b>Alterações não salvas</b>: assim que um campo da ficha é alterado, o título da janela passa a
<b>Agenda*</b>. O asterisco some quando a ficha é salva ou as alterações são descartadas.</li>
<li><b>Salvar</b> (ou <b>Ctrl+S</b>) grava a ficha mostrada; um registro novo passa a contar no total.
<b>Descartar</b> desfaz as alterações e volta a ficha como estava quando foi aberta ou salva pela última vez.
Os dois botões ficam no quadro <b>Cadastro</b>, abaixo de <b>Anterior</b> e <b>Próximo</b>, e só ficam
ativos quando há o que salvar.</li>
<li><b>Fechar a agenda</b> (botão de fechar da janela ou a tecla <b>Esc</b>) com alterações não salvas
pergunta o que fazer: <b>Salvar</b> (o padrão), <b>Descartar</b> ou <b>Cancelar</b> (continua editando). Sem
alterações, a janela fecha sem perguntar.</li>
<li><b>Ficha sem nome</b>: um registro nunca é gravado sem nome. Se a ficha tem telefone ou outros dados
digitados e o nome está vazio, ao ir para outra ficha, criar um registro novo, salvar ou fechar, o programa
pede o nome. Com <b>Cancelar</b> a ficha continua na tela, com o que foi digitado; para desistir dela, use
<b>Descartar</b>. Uma ficha aberta pelo clique numa chamada, com o número já preenchido e sem nada digitado,
não pergunta nada.</li>
<li><b>Caracteres que a agenda não guarda</b>: a agenda grava os textos em Windows-1252, como os programas
antigos. Letras de outros alfabetos (&quot;Ż&quot;, &quot;Ω&quot;), emojis e sinais fora dessa tabela
seriam gravados como &quot;?&quot;; antes de salvar, o programa diz quais são e em que campo, e só grava com
<b>Salvar assim</b>. <b>Corrigir</b> (o padrão) volta à ficha com o cursor no primeiro deles. Depois de
salvar, a ficha mostra o contato como ficou gravado, como as outras mesas o veem.</li>
<li><b>Apagar registro</b> pergunta nomeando o contato e o número do registro; o botão padrão é <b>Não</b>,
e só <b>Sim</b> apaga.</li>
<li><b>Pesquisa enquanto digita</b>: ao digitar no campo <b>Nome</b> ou <b>Fone</b> da pesquisa, a lista de
resultados se atualiza sozinha. Acentos e maiúsculas não importam: &quot;joao&quot; encontra
&quot;JOÃO&quot; e &quot;conceicao&quot; encontra &quot;Conceição&quot;. Enquanto se digita, só os campos
preenchidos contam e nenhuma mensagem aparece; o botão <b>Pesquisar</b> (ou Enter) continua pesquisando
como antes e avisa quando nada é encontrado. Um clique num resultado abre a ficha.</li>
<li><b>Relatório de chamadas</b>: se <b>Arquivos &rarr; Imprimir</b> é recusado ou a janela de impressão é
cancelada, a lista de chamadas continua como estava. Depois de um cancelamento, o mesmo arquivo pode ser
impresso de novo sem lê-lo outra vez.</li>
</ul>
<h2><a name="historico"></a>14. Histórico de chamadas e estatísticas</h2>
<p>Em <b>Arquivos → Histórico de chamadas</b> aparecem todas as chamadas guardadas na pasta do programa: os
registros do dia (<tt>log&lt;MMdd&gt;.idc</tt>) e os arquivos de download da memória do aparelho
(<tt>&lt;ddMMhhmm&gt;.idc</tt>), a mais recente primeiro. Uma chamada do download que o registro do dia já tem
(mesmo número, dia, hora, linha e tipo) aparece uma vez só. <b>Arquivos → Chamadas de hoje</b> (ou
<b>Ctrl+H</b>) abre o histórico com todas as chamadas de hoje, pronto para <b>Imprimir</b>.</p>
<ul>
<li><b>Filtros</b>: <i>Período</i> (Tudo, Hoje, Últimos 7 dias, Este mês ou um Intervalo de datas),
<i>Tipo</i> (recebidas, efetuadas ou as duas), <i>Linha</i>, <i>Número</i> (o número ou parte dele; traços,
parênteses e espaços não contam: "3333-4444" acha 1133334444) e <i>Nome</i> (parte do nome, sem diferença
entre maiúsculas e minúsculas nem acentos: "acai" acha "José Açaí"). Abaixo da lista aparece quantas chamadas
estão sendo mostradas.</li>
<li><b>Duplo clique</b> numa chamada abre a ficha do número.</li>
<li><b>Exportar CSV...</b> grava as chamadas mostradas numa planilha CSV (UTF-8, separada por vírgulas), que
abre em qualquer programa de planilhas (um nome que começa com =, +, - ou @ ganha um apóstrofo na frente,
para a planilha não o tomar por fórmula). <b>Imprimir...</b> imprime as mesmas chamadas.</li>
<li><b>A janela acompanha a pasta</b>: enquanto ela está aberta, um registro do dia novo ou um download da
memória do aparelho que aparece na pasta do programa entra sozinho na lista, e o que chegou com a janela
fechada aparece ao abri-la. <b>Atualizar</b> lê a pasta inteira de novo (por exemplo, depois de copiar
arquivos <tt>.idc</tt> para ela).</li>
<li>Linhas dos arquivos que não são chamadas (danificadas, com aspas abertas), arquivos que não puderam ser
lidos e arquivos sem nenhuma chamada são ignorados; a janela diz quantos foram.</li>
</ul>
<p>Em <b>Arquivos → Estatísticas</b>, para um período e as linhas escolhidas (por exemplo <tt>1-4,9</tt>;
vazio: todas), há quatro abas, cada uma com um gráfico e a tabela por trás dele, recebidas e efetuadas
separadas:</p>
<ul>
<li><b>Por dia</b>: as chamadas de cada dia do período.</li>
<li><b>Dia da semana e hora</b>: um mapa de calor de 7 × 24 (segunda a domingo, 0 a 23 horas); quanto mais
escura a casa, mais chamadas naquela hora. <i>Mostrar</i> escolhe recebidas ou efetuadas.</li>
<li><b>Por linha</b>: as chamadas de cada linha.</li>
<li><b>Mais frequentes</b>: os 20 números com mais chamadas, com o nome (números com os mesmos 8 últimos
dígitos contam como um).</li>
</ul>
<p><b>Exportar CSV...</b> grava a tabela da aba aberta; <b>Exportar PNG...</b> grava o gráfico dela como imagem;
<b>Imprimir...</b> imprime todas as abas, cada gráfico acima da sua tabela. Ao abrir, a janela conta também o
que chegou à pasta desde a última vez; <b>Atualizar</b> lê a pasta de novo e refaz as contas. Com muitas chamadas as duas janelas
continuam respondendo enquanto contam; uma barra "Processando as chamadas..." aparece quando a conta passa de
meio segundo.</p>
<h2><a name="rede"></a>15. Rede do escritório</h2>
<p>Com vários atendentes, um só aparelho basta: o computador que tem o aparelho publica as chamadas num
<i>broker</i> MQTT (por exemplo o Mosquitto) e os outros computadores do escritório as recebem dele. Em
<b>Configurações → Rede do escritório...</b> (com a mesma senha do <b>Setup geral</b>, quando houver) escolhe-se
o papel deste computador:</p>
<ul>
<li><b>Sozinho</b>: sem rede, como sempre foi. Os campos do broker e do escritório ficam desligados (os da
parte <b>Agenda</b>, não: veja a seção 16).</li>
<li><b>Estação</b>: tem o aparelho e publica cada chamada e o estado das linhas no broker.</li>
<li><b>Mesa</b>: não abre a porta serial; recebe as chamadas da estação e as mostra como se tivesse o aparelho
(lista, registro do dia, ficha, aviso). Em <i>Linhas que abrem a ficha</i> (por exemplo <tt>1-4,9</tt>; vazio:
todas) a mesa escolhe quais linhas abrem a ficha e o aviso.</li>
</ul>
<p>Os campos do broker: <i>Servidor</i> e <i>Porta</i> (1883 sem TLS, em geral 8883 com TLS), <i>Protocolo</i>
(3.1.1 ou 5), <i>Usuário</i> e <i>Senha</i> (a senha aparece como pontos e nunca é mostrada em mensagens),
<i>Autoridade (CA)</i> (com este arquivo a conexão usa TLS) e, se o broker pedir, o <i>Certificado</i> e a
<i>Chave do cliente</i>, escolhidos pelo botão <b>...</b>. Em <i>Nome da estação</i> vai o nome da estação que
este computador é (ou que a mesa acompanha); o <i>Prefixo dos tópicos</i> vazio usa
<tt>duvcid/&lt;nome da estação&gt;</tt>.</p>
<p><b>Testar conexão</b> tenta conectar com o que está digitado, sem travar a janela, e diz se funcionou ou
o que falhou: servidor não encontrado, nenhum broker respondendo, conexão recusada, falha de TLS ou usuário e
senha recusados. <b>Salvar</b> confere os campos e grava em <tt>DuvCid.conf</tt> (que só o próprio usuário pode
ler); <b>Cancelar</b> descarta o que foi digitado. As alterações valem na próxima vez que o programa for
aberto.</p>
<p>Numa estação ou mesa, a barra de status mostra a conexão com o broker (conectado, conectando ou o motivo da
falha); parando o mouse sobre ela aparece o motivo e quantas mensagens recebidas foram descartadas por estarem
danificadas.</p>
<h3><a name="rede-status"></a>Quando o broker falha, e a barra de status da mesa</h3>
<p>Se o broker recusa a senha, não aceita a autoridade (CA) informada ou não está ligado, a barra de status
mostra <i>Desconectado do broker:</i> seguido do motivo, e o programa tenta de novo sozinho. Enquanto isso a
estação continua listando e gravando cada chamada no registro do dia; as chamadas ficam guardadas e seguem
para as mesas, na ordem, assim que o broker volta, mesmo que a estação tenha sido fechada e aberta de
novo.</p>
<p>Numa mesa não há porta serial: no lugar da porta, a barra de status mostra o broker (por exemplo
<i>Broker 192.168.0.10:1883</i>) e a estação acompanhada (<i>Mesa da estação Recepcao</i>). A mesa não manda
nada ao aparelho (nem o acerto do relógio ao abrir): relógio, download e memória do aparelho são feitos na
estação. Se a mesa perde o broker, a faixa vermelha acima da lista avisa que as chamadas da estação não estão
chegando; elas ficam guardadas no broker e aparecem na mesa, na ordem, quando a conexão volta.</p>
<h2><a name="agenda-servidor"></a>16. Agenda compartilhada num servidor de banco de dados</h2>
<p>A agenda fica, como sempre, no arquivo <tt>phone.dat</tt> da pasta do programa. Um escritório pode guardá-la
num servidor de banco de dados PostgreSQL, para que todos os computadores usem os mesmos contatos. Tudo se
escolhe na parte <b>Agenda</b> de <b>Configurações → Rede do escritório...</b>, seja qual for o papel deste
computador:</p>
<ul>
<li><i>Guardar a agenda em</i>: <b>Arquivo phone.dat neste computador</b> (o padrão) ou <b>Servidor de banco de
dados do escritório</b>. A escolha vale na próxima vez que o programa for aberto.</li>
<li><i>Servidor</i>, <i>Porta</i> (em geral 5432), <i>Banco de dados</i> e <i>Usuário</i>: o que o
administrador do servidor informou.</li>
<li><i>Senha</i>: aparece como pontos e nunca é mostrada em mensagens; fica só em <tt>DuvCid.conf</tt>, que só
o próprio usuário pode ler. Vazia, vale a senha do arquivo <tt>~/.pgpass</tt>, se houver.</li>
<li><i>Conexão segura (TLS)</i>: <tt>disable</tt> (nunca), <tt>prefer</tt> (se o servidor tiver; o padrão),
<tt>require</tt> (sempre), <tt>verify-ca</tt> e <tt>verify-full</tt> (sempre, conferindo o certificado do
servidor).</li>
</ul>
<p><b>Testar conexão</b> (o da parte Agenda) conecta com o que está digitado, sem travar a janela, e diz se
funcionou ou por que falhou: servidor não encontrado, conexão recusada (o banco não está em execução ou não
atende nessa porta), servidor que não respondeu a tempo, usuário ou senha recusados, senha não informada, banco
de dados inexistente, TLS exigido pelo modo escolhido mas ausente no servidor, ou exigido pelo servidor.</p>
<p>Para começar a usar o servidor, copie a agenda para ele:</p>
<ul>
<li><b>Copiar agenda para o servidor</b> pergunta antes e copia todos os contatos de <tt>phone.dat</tt>, de uma
vez só: se algo falhar no meio, o servidor fica como estava. Se o servidor já tiver contatos, o programa
pergunta se deve substituí-los; respondendo <b>Não</b>, nada é copiado.</li>
<li><b>Copiar agenda do servidor</b> pergunta antes e substitui <tt>phone.dat</tt> pelos contatos do servidor
(por exemplo, para voltar a usar o arquivo, ou levar a agenda a um computador sem rede). O arquivo é trocado
de uma vez: ou fica o antigo, ou o novo inteiro.</li>
</ul>
<p>Uma barra mostra o andamento, e ao final uma mensagem diz quantos registros foram copiados. Pela linha de
comando, <tt>duvcid-book --database "host=... dbname=... user=..." copy-to-server</tt> (com
<tt>--replace</tt> para substituir uma agenda do servidor que já tem contatos) e <tt>copy-from-server</tt>
fazem o mesmo; a senha vem de <tt>~/.pgpass</tt> ou destas configurações, nunca da linha de comando.</p>
<h3><a name="agenda-servidor-linha-de-comando"></a>A agenda do servidor pela linha de comando</h3>
<p>Com <tt>--database</tt>, os outros comandos do <tt>duvcid-book</tt> (<tt>import</tt>, <tt>export</tt>,
<tt>list</tt>, <tt>lookup</tt>, <tt>backup</tt> e <tt>restore</tt>) trabalham direto na agenda do servidor:
por exemplo, <tt>duvcid-book --database "host=... dbname=...
user=..." backup agenda.dat</tt> para um backup diário, ou <tt>import contatos.vcf</tt> para trazer
contatos. Nenhum computador precisa fechar o programa, e todos veem a mudança em até um segundo. A pasta do
programa não é usada: o <tt>lookup</tt> monta o índice dos números a partir do servidor a cada execução. A
senha, como nas cópias, vem de <tt>~/.pgpass</tt> ou das configurações, nunca da linha de comando.</p>
<h3><a name="agenda-compartilhada"></a>Trabalhando com a agenda no servidor</h3>
<p>Quando a agenda do escritório fica num servidor de banco de dados (PostgreSQL), todos os computadores usam
os mesmos contatos. O programa cria e atualiza sozinho as tabelas de que precisa. A identificação das chamadas
continua instantânea: ao abrir, o programa carrega a agenda do servidor em segundo plano, e depois só recebe os
avisos de mudança. Um contato salvo num computador passa a ser identificado em todos em cerca de um segundo, e
aparece também na agenda e na listagem abertas.</p>
<ul>
<li><b>Dois atendentes no mesmo contato</b>: se outro computador alterou ou apagou o contato depois que ele foi
aberto aqui, <b>Salvar</b> não grava por cima: aparece uma mensagem e o contato pode ser recarregado para ver a
versão atual e refazer a alteração. Nada é sobrescrito sem aviso. A mensagem oferece <b>Recarregar</b> (mostra o
contato como está agora) e <b>Cancelar</b> (o que foi digitado continua na janela). Enquanto houver alterações não
salvas, a agenda aberta não troca o contato pela versão do outro computador.</li>
<li><b>Servidor fora do ar</b>: as chamadas continuam identificadas com a agenda já carregada, e a barra de status
avisa (<i>Agenda no servidor: conectada</i> ou <i>Agenda no servidor fora do ar</i>). Um contato que não pôde
ser salvo continua na janela, e <b>Salvar</b> funciona de novo quando o servidor volta. Salvar, apagar, importar e restaurar são recusados com uma mensagem (nada se
perde sem aviso); o programa volta a se conectar sozinho assim que o servidor volta, sem precisar ser
reaberto.</li>
<li><b>Tabela editada à mão</b>: valores maiores que o campo são cortados na largura do campo, valores vazios
(NULL) são lidos como vazios e caracteres de controle são descartados; a dica da barra de status diz quantos
contatos estavam assim.</li>
</ul>
</body></html>)html");
}
