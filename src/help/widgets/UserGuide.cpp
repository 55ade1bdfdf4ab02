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
<li>Clique numa chamada para abrir a agenda nesse número; clique no título de uma coluna para ordenar.</li>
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
<li>Ali se escolhem: a página da internet aberta a cada chamada identificada (Nao, Sim1, Sim2, Sim3), as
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
os dados ficam na pasta de dados do usuário, dentro de <tt>~/.local/share</tt>. Faça cópias de segurança da agenda pelo menu da agenda.</p>
</body></html>)html");
}
