#include "help/widgets/UserGuide.h"

QString UserGuide::html()
{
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
<li>Clique numa chamada para abrir a agenda nesse número; clique duas vezes para abrir a <b>ficha</b> de quem
ligou (veja o item 9); clique no título de uma coluna para ordenar.</li>
<li>As chamadas de cada dia são gravadas em <tt>logMMDD.idc</tt> (mês e dia) na pasta do programa.
<b>Arquivos &rarr; Ler</b> abre um desses arquivos na lista.</li>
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
número; uma nova chamada do mesmo número a atualiza. A ficha abre pelo aviso, por um clique duplo na lista
de chamadas ou, se configurado, a cada chamada recebida.</li>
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
caminho do programa não aceita campos. Cada execução tem um tempo limite (10 segundos, se nada for
configurado); passado o limite, o programa é encerrado. A saída e o resultado de cada execução vão para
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
Comando="/usr/local/bin/avisa --numero {numero} \"{nome}\""
ComandoLimite=10          ; segundos até encerrar o comando
ModeloAtivo=false         ; o modo Modelo da página da internet
ModeloEndereco="https://crm.exemplo.com.br/busca?tel={numero}"</pre></li>
</ul>

<h2><a name="historico"></a>10. Histórico de chamadas e estatísticas</h2>
<p>Em <b>Arquivos → Histórico de chamadas</b> aparecem todas as chamadas guardadas na pasta do programa: os
registros do dia (<tt>log&lt;MMdd&gt;.idc</tt>) e os arquivos de download da memória do aparelho
(<tt>&lt;ddMMhhmm&gt;.idc</tt>), a mais recente primeiro. Uma chamada do download que o registro do dia já tem
(mesmo número, dia, hora, linha e tipo) aparece uma vez só.</p>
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
<li><b>Atualizar</b> traz as chamadas que chegaram depois que a janela foi aberta.</li>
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
<b>Imprimir...</b> imprime todas as abas, cada gráfico acima da sua tabela. Com muitas chamadas as duas janelas
continuam respondendo enquanto contam; uma barra "Processando as chamadas..." aparece quando a conta passa de
meio segundo.</p>
</body></html>)html");
}
