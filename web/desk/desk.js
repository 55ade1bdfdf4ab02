// The browser desk: the station's calls and lines, read from the office's broker over MQTT on
// WebSocket (MQTT.js, loaded beside this file), and the office's callback list ("Retornos"), which
// the station keeps: the page only sends requests and shows the states the station publishes.
// Everything from the broker is checked as the desktop desk checks it and is only ever shown as
// text.
"use strict";

(function () {
  const MaxPayload = 64 * 1024;
  const MaxText = 256;
  const FirstCalls = 50;
  const MaxRows = 500;
  const DetailsIntervalMs = 300;
  const SessionKey = "duvcid-mesa";
  const DeskNameKey = "duvcid-mesa-nome";
  const ClientIdShape = /^duvcid-navegador-[0-9a-f]{10}$/;
  const MaxNote = 500; // characters, as the station counts them
  const MaxDeskName = 64;
  const ItemId = /^[0-9a-f]{8}-\d{1,12}$/;
  const NoteTooLong = "anotação com mais de 500 caracteres";
  const Sent = "Pedido enviado.";
  const Token = /^[0-9a-f]{1,32}$/;
  const Time = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,9})?)?(Z|[+-]\d{2}:\d{2})$/;
  const Control = /[\u0000-\u001f\u007f-\u009f]/;
  const LineTopic = /^([1-9]\d?)$/;

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8", { fatal: true });

  let client = null;
  let clientId = "";
  let topics = null;
  let stationName = "";
  let followed = null; // the installation this page follows
  let stationStatus = ""; // "online", "offline" or "" (not known yet)
  let waiting = []; // calls that came before the station's identity
  let seen = new Set();
  let refused = 0;
  let foreign = 0;
  let lastCatchUp = -Infinity;
  let detailsNumber = "";
  let lastDetails = -Infinity;
  let detailsTimer = null;
  const lines = new Map(); // line number -> "busy" | "free"
  let deskName = "";
  const items = new Map(); // item id -> the item's state as the station published it
  const desks = new Map(); // client id -> name, of the desks seen in items
  const formatted = new Map(); // number -> as the station writes it, from the calls listed
  let requestSerial = 0;
  let lastRequest = null; // { id, done(item) }: this desk's last request, until its state shows
  let marking = null; // the call of the open "Marcar para retornar"
  let concluding = ""; // the item of the open "Concluir retorno"

  // --- checks ---------------------------------------------------------------------------

  function text(value) {
    return typeof value === "string" && value.length <= MaxText && !Control.test(value);
  }

  function wholeNumber(value, min, max) {
    return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max;
  }

  // A call message as the desktop desk takes it, or null. Only version 2: this page always
  // follows the installation of the station's identity.
  function checkCall(raw) {
    const size = typeof raw === "string" ? encoder.encode(raw).length : raw.length;
    if (size > MaxPayload) return null;
    let call;
    try {
      call = JSON.parse(typeof raw === "string" ? raw : decoder.decode(raw));
    } catch (e) {
      return null;
    }
    if (call === null || typeof call !== "object" || Array.isArray(call)) return null;
    if (call.v !== 2) return null;
    for (const key of ["event_id", "station", "installation", "series", "direction", "number",
      "number_formatted", "name", "duration", "time"]) {
      if (!text(call[key])) return null;
    }
    if (!wholeNumber(call.line, 1, 40) || !wholeNumber(call.sequence, 1, Number.MAX_SAFE_INTEGER)
      || !wholeNumber(call.phone_record, 0, Number.MAX_SAFE_INTEGER)
      || typeof call.name_uncertain !== "boolean") return null;
    if (call.direction !== "received" && call.direction !== "made") return null;
    if (call.station === "" || !Token.test(call.installation) || !Token.test(call.series)) return null;
    if (call.event_id !== call.station + ":" + call.series + ":" + call.sequence) return null;
    const t = Time.exec(call.time);
    if (!t || Number.isNaN(Date.parse(call.time))) return null;
    call.at = Date.parse(call.time);
    // The station's clock, whatever this browser's zone: the digits as written.
    call.shown = { date: t[3] + "/" + t[2], hour: t[4] + ":" + t[5] };
    return call;
  }

  function parseObject(payload, maxSize) {
    if (payload.length === 0 || payload.length > maxSize) return null;
    try {
      const o = JSON.parse(decoder.decode(payload));
      return o !== null && typeof o === "object" && !Array.isArray(o) ? o : null;
    } catch (e) {
      return null;
    }
  }

  // --- the page -------------------------------------------------------------------------

  function setConnection(state, message) {
    document.body.dataset.connection = state;
    $("conexao").textContent = message;
  }

  function showStation() {
    const name = stationName;
    let message;
    if (stationStatus === "online") message = "Estação " + name + " no ar";
    else if (stationStatus === "offline") message = "Estação " + name + " fora do ar: linhas em estado desconhecido";
    else message = "Aguardando a estação " + name;
    document.body.dataset.station = stationStatus || "unknown";
    $("estacao").textContent = message;
    drawLines();
  }

  function countRefused(why) {
    refused += 1;
    $("recusadas").textContent = refused + (refused === 1 ? " mensagem recusada" : " mensagens recusadas")
      + (foreign ? "; " + foreign + " de outra instalação" : "") + " (última: " + why + ")";
  }

  // One small square a line: its number, red when busy, dashed with "?" while the station is off
  // the air; the whole state in its title for a pointer and a screen reader.
  function drawLines() {
    const list = $("linhas");
    list.replaceChildren();
    const unknown = stationStatus !== "online";
    let busy = 0;
    for (const n of [...lines.keys()].sort((a, b) => a - b)) {
      const li = document.createElement("li");
      let state;
      if (unknown) {
        li.className = "desconhecida";
        li.textContent = n + "?";
        state = "estado desconhecido";
      } else if (lines.get(n) === "busy") {
        busy += 1;
        li.className = "ocupada";
        li.textContent = String(n);
        state = "ocupada";
      } else {
        li.className = "livre";
        li.textContent = String(n);
        state = "livre";
      }
      li.dataset.line = String(n);
      li.title = "Linha " + n + ": " + state;
      li.setAttribute("aria-label", li.title);
      list.append(li);
    }
    $("resumo-linhas").textContent = !lines.size ? ""
      : unknown ? "estado desconhecido"
      : busy + (busy === 1 ? " ocupada" : " ocupadas") + " de " + lines.size;
  }

  function whatsappNumber(number) {
    let digits = number.replace(/\D/g, "").replace(/^0+/, "");
    // A carrier code before the area code: 0 XX DD NNNNNNNN(N).
    if (digits.length === 12 || digits.length === 13) digits = digits.slice(2);
    // An area code never ends in 0, so 0800 and 0300 numbers fall out here too.
    if ((digits.length === 10 || digits.length === 11) && digits[1] !== "0") return "55" + digits;
    return "";
  }

  function fillRow(li, call) {
    li.querySelector(".hora").textContent = call.shown.date + " " + call.shown.hour;
    li.querySelector(".nome").textContent = (call.name || "Sem nome na agenda") + (call.name_uncertain ? " ?" : "");
    li.querySelector(".numero").textContent = call.number_formatted;
    li.querySelector(".direcao").textContent = call.direction === "made" ? "Efetuada" : "Recebida";
    li.querySelector(".linha").textContent = "Linha " + call.line;
    li.classList.add(call.direction === "made" ? "efetuada" : "recebida");
    const tel = li.querySelector(".tel");
    const digits = call.number.replace(/[^0-9*#+]/g, "");
    if (digits) tel.href = "tel:" + digits;
    else tel.hidden = true;
    const wa = li.querySelector(".whatsapp");
    const whats = whatsappNumber(call.number);
    if (whats) wa.href = "https://wa.me/" + whats;
    else wa.hidden = true;
    for (const a of li.querySelectorAll("a")) a.addEventListener("click", (e) => e.stopPropagation());
    const mark = li.querySelector(".marcar");
    mark.addEventListener("click", (e) => {
      e.stopPropagation();
      openMark(call);
    });
    // Enter on the button is the button's, not the row's (which opens the details).
    mark.addEventListener("keydown", (e) => e.stopPropagation());
  }

  function newRow(call) {
    const li = $("modelo-chamada").content.firstElementChild.cloneNode(true);
    fillRow(li, call);
    return li;
  }

  // Newest first, by the station's time, then by sequence within a series.
  function later(a, b) {
    return a.at !== b.at ? a.at > b.at : a.sequence > b.sequence;
  }

  function listCall(call) {
    if (seen.has(call.event_id)) return;
    seen.add(call.event_id);
    const li = newRow(call);
    li.dataset.eventId = call.event_id;
    li.dataset.number = call.number;
    li.call = call;
    li.addEventListener("click", () => askDetails(call));
    li.addEventListener("keydown", (e) => {
      if (e.key === "Enter") askDetails(call);
    });
    const list = $("chamadas");
    let before = null;
    for (const row of list.children) {
      if (later(call, row.call)) {
        before = row;
        break;
      }
    }
    list.insertBefore(li, before);
    if (call.number_formatted) formatted.set(call.number, call.number_formatted);
    li.classList.toggle("marcada", [...items.values()].some((i) => i.kind === "callback" && i.call.event_id === call.event_id
      && (i.state === "pending" || i.state === "taken")));
    while (list.children.length > MaxRows) {
      const last = list.lastElementChild;
      seen.delete(last.dataset.eventId);
      last.remove();
    }
    $("sem-chamadas").hidden = true;
  }

  function takeCall(raw) {
    const call = checkCall(raw);
    if (!call) {
      countRefused("não é uma chamada válida");
      return;
    }
    if (followed === null) {
      if (waiting.length < MaxRows) waiting.push(call);
      return;
    }
    if (call.installation !== followed) {
      foreign += 1;
      countRefused("chamada de outra instalação da estação");
      return;
    }
    listCall(call);
  }

  // --- the callback list ----------------------------------------------------------------

  function cleanDeskName(name) {
    return Array.from(String(name).replace(/[\u0000-\u001f\u007f-\u009f]/g, "").trim())
      .slice(0, MaxDeskName).join("");
  }

  // Characters as people count them (and the station does): one per code point.
  function characters(s) {
    return Array.from(s).length;
  }

  function timeOrEmpty(value) {
    return value === "" || (typeof value === "string" && Time.test(value) && !Number.isNaN(Date.parse(value)));
  }

  // The station's wall time as written in its state: "10:42".
  function hourOf(time) {
    return time ? time.slice(11, 16) : "";
  }

  function dayAndHourOf(time) {
    return time ? time.slice(8, 10) + "/" + time.slice(5, 7) + " " + time.slice(11, 16) : "";
  }

  // An item's state as the desks read it, or null.
  function checkItem(id, payload) {
    const o = parseObject(payload, MaxPayload);
    if (!o || o.v !== 1 || o.id !== id || !ItemId.test(id)) return null;
    if (o.kind !== "callback" && o.kind !== "message") return null;
    if (!["pending", "taken", "done", "read"].includes(o.state)) return null;
    if (!["", "spoke", "no_answer", "wrong_number", "note"].includes(o.result)) return null;
    for (const key of ["asked_by", "asked_by_name", "to", "to_name", "taker", "taker_name", "closed_by",
      "closed_by_name"]) {
      if (!text(o[key])) return null;
    }
    for (const key of ["note", "result_note"]) {
      if (typeof o[key] !== "string" || characters(o[key]) > MaxNote) return null;
    }
    for (const key of ["asked_at", "taken_at", "closed_at"]) {
      if (!timeOrEmpty(o[key])) return null;
    }
    if (!o.asked_at || !Array.isArray(o.called_again) || !o.called_again.every((t) => t && timeOrEmpty(t))) return null;
    if (o.kind === "callback") {
      const c = o.call;
      if (c === null || typeof c !== "object" || Array.isArray(c)) return null;
      for (const key of ["station", "event_id", "number", "name"]) {
        if (!text(c[key])) return null;
      }
      if (!timeOrEmpty(c.time)) return null;
    } else if (o.call !== null) {
      return null;
    }
    o.at = Date.parse(o.asked_at);
    o.serial = Number(id.slice(9));
    return o;
  }

  function takeItem(id, payload) {
    if (payload.length === 0) {
      // An item archived by the station: its retained state is cleared.
      if (items.delete(id)) drawItems();
      return;
    }
    const item = checkItem(id, payload);
    if (!item) {
      countRefused("estado de retorno inválido");
      return;
    }
    items.set(id, item);
    for (const [who, name] of [[item.asked_by, item.asked_by_name], [item.taker, item.taker_name],
      [item.closed_by, item.closed_by_name], [item.to, item.to_name]]) {
      if (who && name && who !== clientId) desks.set(who, name);
    }
    if (lastRequest && lastRequest.done(item)) {
      lastRequest = null;
      if ($("avisoRetornos").textContent === Sent) $("avisoRetornos").textContent = "";
    }
    drawItems();
  }

  // The station's answer to this page: a refusal (or, if it says so, an acceptance).
  function takeCallbackAnswer(payload) {
    const o = parseObject(payload, MaxPayload);
    if (!o || o.v !== 1 || typeof o.ok !== "boolean" || !text(o.request) || (!o.ok && !text(o.reason))) {
      countRefused("resposta de retorno inválida");
      return;
    }
    const last = lastRequest && o.request === lastRequest.id;
    if (o.ok) {
      if (last && $("avisoRetornos").textContent === Sent) $("avisoRetornos").textContent = "";
      return;
    }
    if (last) lastRequest = null;
    $("avisoRetornos").textContent = o.reason;
  }

  function forThisDesk(item) {
    return item.to === "" || item.to === clientId;
  }

  function earlier(a, b) {
    return a.at !== b.at ? a.at - b.at : a.serial - b.serial;
  }

  // What the list shows: open callbacks, then unread messages for this desk or all, each group
  // oldest first.
  function shownItems() {
    const open = [];
    const notes = [];
    for (const item of items.values()) {
      if (item.kind === "callback" && (item.state === "pending" || item.state === "taken")) open.push(item);
      else if (item.kind === "message" && item.state === "pending" && forThisDesk(item)) notes.push(item);
    }
    open.sort(earlier);
    notes.sort(earlier);
    return { open, notes };
  }

  function stateText(item) {
    let s;
    if (item.state === "pending") s = "Pendente";
    else if (item.state === "taken") s = "Retornando — " + item.taker_name + ", " + hourOf(item.taken_at);
    else if (item.state === "done") s = "Concluído";
    else s = "Lido";
    if (item.kind === "callback" && item.called_again.length) {
      s += " · ligou de novo às " + hourOf(item.called_again[item.called_again.length - 1]);
    }
    return s;
  }

  function itemButton(label, action) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.addEventListener("click", action);
    return b;
  }

  function itemRow(item) {
    const li = $("modelo-retorno").content.firstElementChild.cloneNode(true);
    li.dataset.item = item.id;
    li.dataset.state = item.state;
    li.dataset.kind = item.kind;
    const buttons = li.querySelector(".botoes");
    if (item.kind === "callback") {
      li.dataset.eventId = item.call.event_id;
      li.querySelector(".quando").textContent = dayAndHourOf(item.call.time);
      li.querySelector(".nome").textContent = item.call.name || "Sem nome na agenda";
      li.querySelector(".numero").textContent = formatted.get(item.call.number) || item.call.number;
      li.querySelector(".pedido").textContent = "Pedido por " + item.asked_by_name + " às " + hourOf(item.asked_at);
      const mine = item.state === "taken" && item.taker === clientId;
      // Taken by another desk, only taking is offered: the station then says who has it.
      if (!mine) buttons.append(itemButton("Vou retornar", () => request("take", { item: item.id }, (i) => i.taker === clientId)));
      if (mine || item.state === "pending") buttons.append(itemButton("Concluído…", () => openDone(item)));
      if (mine) buttons.append(itemButton("Devolver", () => request("give_back", { item: item.id }, (i) => i.id === item.id && i.state === "pending")));
    } else {
      li.querySelector(".quando").textContent = dayAndHourOf(item.asked_at);
      li.querySelector(".nome").textContent = "Recado de " + item.asked_by_name;
      li.querySelector(".pedido").textContent = item.to ? "Para " + item.to_name : "Para todas as mesas";
      buttons.append(itemButton("Marcar como lido", () => request("read", { item: item.id }, (i) => i.id === item.id && i.state === "read")));
    }
    li.querySelector(".anotacao").textContent = item.note;
    li.querySelector(".situacao").textContent = stateText(item);
    if (item.called_again.length) li.classList.add("ligou-de-novo");
    return li;
  }

  function drawItems() {
    const { open, notes } = shownItems();
    const list = $("lista-retornos");
    // Keeps the focus on the same button when the list is drawn again under it.
    const focused = document.activeElement;
    const focusedItem = focused && list.contains(focused) ? [focused.closest("li").dataset.item, focused.textContent] : null;
    list.replaceChildren(...open.map(itemRow), ...notes.map(itemRow));
    if (focusedItem) {
      for (const b of list.querySelectorAll("li[data-item=\"" + focusedItem[0] + "\"] button")) {
        if (b.textContent === focusedItem[1]) b.focus();
      }
    }
    $("sem-retornos").hidden = open.length + notes.length > 0;
    let summary = open.length ? "Retornos: " + open.length : "";
    if (notes.length) summary += (summary ? " · " : "") + "Recados: " + notes.length;
    $("resumo-retornos").textContent = summary;
    const waiting = open.length + notes.length;
    document.title = (waiting ? "(" + waiting + ") " : "") + "DuvCid — Mesa";
    // A call row whose number has an open callback says so.
    const marked = new Set(open.map((i) => i.call.event_id));
    for (const row of $("chamadas").children) row.classList.toggle("marcada", marked.has(row.dataset.eventId));
  }

  // Sends one request under this page's client id; done(item) tells when a state shows it applied.
  function request(op, fields, done) {
    const aviso = $("avisoRetornos");
    if (!client || !client.connected) {
      aviso.textContent = "Sem conexão com o broker: o pedido não foi enviado.";
      return false;
    }
    requestSerial += 1;
    const id = "p" + requestSerial;
    const body = Object.assign({ v: 1, op, desk: clientId, desk_name: deskName, request: id }, fields);
    lastRequest = { id, done };
    aviso.textContent = Sent;
    client.publish(topics.callbackRequest, JSON.stringify(body), { qos: 1 });
    return true;
  }

  // A note over the limit never leaves the page; the dialog stays open to shorten it.
  function noteRefused(dialog, note) {
    if (characters(note) <= MaxNote) return false;
    dialog.querySelector(".erro-dialogo").textContent = NoteTooLong;
    $("avisoRetornos").textContent = NoteTooLong;
    return true;
  }

  function openDialog(dialog, first) {
    dialog.querySelector(".erro-dialogo").textContent = "";
    dialog.showModal();
    first.focus();
  }

  // Cancel closes; the other button is checked before the dialog closes.
  function dialogChoice(e) {
    e.preventDefault();
    const dialog = e.target.closest("dialog");
    const cancelled = e.submitter && e.submitter.value === "cancelar";
    if (cancelled) dialog.close();
    return { dialog, cancelled };
  }

  function openMark(call) {
    marking = call;
    const dialog = $("dialogo-marcar");
    dialog.querySelector(".chamada-marcada").textContent = call.shown.date + " " + call.shown.hour + " · "
      + (call.name || "Sem nome na agenda") + " · " + call.number_formatted;
    $("anotacao-marcar").value = "";
    openDialog(dialog, $("anotacao-marcar"));
  }

  function submitMark(e) {
    const { dialog, cancelled } = dialogChoice(e);
    if (cancelled || !marking) return;
    const note = $("anotacao-marcar").value.trim();
    if (noteRefused(dialog, note)) return;
    const call = marking;
    dialog.close();
    request("mark", {
      call: { station: call.station, event_id: call.event_id, number: call.number, name: call.name, time: call.time },
      note,
    }, (i) => i.kind === "callback" && i.call.event_id === call.event_id && i.asked_by === clientId);
  }

  function openDone(item) {
    concluding = item.id;
    const dialog = $("dialogo-concluir");
    dialog.querySelector(".chamada-marcada").textContent = (item.call.name || "Sem nome na agenda") + " · "
      + (formatted.get(item.call.number) || item.call.number);
    dialog.querySelector("input[value=spoke]").checked = true;
    $("anotacao-concluir").value = "";
    openDialog(dialog, dialog.querySelector("input[value=spoke]"));
  }

  function submitDone(e) {
    const { dialog, cancelled } = dialogChoice(e);
    if (cancelled || !concluding) return;
    const note = $("anotacao-concluir").value.trim();
    const result = dialog.querySelector("input[name=resultado]:checked").value;
    if (noteRefused(dialog, note)) return;
    if (result === "note" && !note) {
      dialog.querySelector(".erro-dialogo").textContent = "Escreva a anotação.";
      return;
    }
    const id = concluding;
    dialog.close();
    request("done", { item: id, result, note }, (i) => i.id === id && i.state === "done");
  }

  function openMessage() {
    const select = $("recado-para");
    select.replaceChildren(new Option("Todas as mesas", ""));
    for (const [who, name] of [...desks].sort((a, b) => a[1].localeCompare(b[1], "pt-BR"))) {
      select.append(new Option(name, who));
    }
    $("texto-recado").value = "";
    openDialog($("dialogo-recado"), $("texto-recado"));
  }

  function submitMessage(e) {
    const { dialog, cancelled } = dialogChoice(e);
    if (cancelled) return;
    const textValue = $("texto-recado").value.trim();
    if (noteRefused(dialog, textValue)) return;
    if (!textValue) {
      dialog.querySelector(".erro-dialogo").textContent = "Escreva o recado.";
      return;
    }
    const select = $("recado-para");
    const to = select.value;
    const toName = to ? select.selectedOptions[0].textContent : "";
    dialog.close();
    request("message", { to, to_name: toName, text: textValue },
      (i) => i.kind === "message" && i.asked_by === clientId && i.note === textValue);
  }

  // --- the broker -----------------------------------------------------------------------

  function askCatchUp() {
    if (!client || !client.connected || followed === null) return;
    const now = performance.now();
    // The station answers one request a second per client.
    if (now - lastCatchUp < 1500) return;
    lastCatchUp = now;
    client.publish(topics.catchUpRequest,
      JSON.stringify({ v: 2, installation: followed, have: {}, last: FirstCalls }), { qos: 1 });
  }

  function takeIdentity(payload) {
    const o = parseObject(payload, MaxPayload);
    if (!o || o.v !== 2 || typeof o.installation !== "string" || !Token.test(o.installation)) {
      if (payload.length) countRefused("identidade da estação inválida");
      return;
    }
    // Another installation under this name is followed only while the followed one is not on
    // the air (a station reinstalled or replaced).
    if (followed !== null && o.installation !== followed && stationStatus === "online") {
      foreign += 1;
      countRefused("identidade de outra instalação");
      return;
    }
    const changed = followed !== o.installation;
    followed = o.installation;
    if (changed) {
      const held = waiting;
      waiting = [];
      for (const call of held) {
        if (call.installation === followed) listCall(call);
        else foreign += 1;
      }
      lastCatchUp = -Infinity;
    }
    askCatchUp();
  }

  function takeStatus(payload) {
    let s;
    try {
      s = decoder.decode(payload);
    } catch (e) {
      s = "?";
    }
    if (s !== "online" && s !== "offline") {
      if (s) countRefused("estado da estação inválido");
      return;
    }
    const back = s === "online" && stationStatus !== "online";
    stationStatus = s;
    showStation();
    if (back) askCatchUp();
  }

  function takeLine(level, payload) {
    const m = LineTopic.exec(level);
    const n = m ? Number(m[1]) : 0;
    let s;
    try {
      s = decoder.decode(payload);
    } catch (e) {
      s = "?";
    }
    if (n < 1 || n > 40 || (s !== "busy" && s !== "free" && s !== "")) {
      countRefused("estado de linha inválido");
      return;
    }
    // An empty retained state: the line is not monitored.
    if (s === "") lines.delete(n);
    else lines.set(n, s);
    drawLines();
  }

  function takeCatchUp(payload) {
    const o = parseObject(payload, 4 * 1024 * 1024);
    if (!o || o.v !== 2 || !Array.isArray(o.calls) || o.installation !== followed) {
      countRefused("resposta da estação inválida");
      return;
    }
    for (const raw of o.calls) {
      if (typeof raw === "string") takeCall(raw);
      else countRefused("não é uma chamada válida");
    }
  }

  function callLine(call) {
    const li = newRow(call);
    li.tabIndex = -1;
    return li;
  }

  function takeDetails(payload) {
    const o = parseObject(payload, 256 * 1024);
    if (!o || o.v !== 2 || o.installation !== followed || typeof o.number !== "string"
      || !text(o.name) || typeof o.notes !== "string" || o.notes.length > 2000 || !Array.isArray(o.calls)) {
      countRefused("detalhes do chamador inválidos");
      return;
    }
    if (o.number !== detailsNumber) return; // an answer to an earlier click
    $("detalhes-estado").textContent = "";
    if (o.name) $("detalhes-nome").textContent = o.name;
    $("detalhes-notas").textContent = o.notes || "Nenhuma observação na agenda.";
    const list = $("detalhes-chamadas");
    list.replaceChildren();
    for (const raw of o.calls.slice(0, 20)) {
      const call = typeof raw === "string" ? checkCall(raw) : null;
      if (call && call.installation === followed) list.append(callLine(call));
    }
    if (!list.children.length) $("detalhes-estado").textContent = "Nenhuma chamada deste número nos últimos dias.";
    // The number's callbacks (a station older than the list sends none).
    const done = $("detalhes-retornos");
    done.replaceChildren();
    const kept = Array.isArray(o.callbacks) ? o.callbacks.slice(0, 20) : [];
    for (const raw of kept) {
      const item = raw && typeof raw === "object" && typeof raw.id === "string"
        ? checkItem(raw.id, encoder.encode(JSON.stringify(raw))) : null;
      if (!item || item.kind !== "callback") continue;
      const li = document.createElement("li");
      li.dataset.item = item.id;
      li.dataset.state = item.state;
      li.textContent = dayAndHourOf(item.asked_at) + " · pedido por " + item.asked_by_name + " · " + historyText(item);
      done.append(li);
    }
    $("titulo-detalhes-retornos").hidden = !done.children.length;
  }

  // "retornado por Ana em 03/12: não atendeu" for a done callback; its state otherwise.
  function historyText(item) {
    if (item.state !== "done") return stateText(item);
    const results = { spoke: "falei com o cliente", no_answer: "não atendeu", wrong_number: "número errado" };
    let result = item.result === "note" ? item.result_note : results[item.result] || "";
    if (item.result !== "note" && item.result_note) result += " (" + item.result_note + ")";
    return "retornado por " + item.closed_by_name + " em " + dayAndHourOf(item.closed_at).slice(0, 5)
      + (result ? ": " + result : "");
  }

  function askDetails(call) {
    detailsNumber = call.number;
    $("detalhes").hidden = false;
    $("detalhes-nome").textContent = call.name || "Sem nome na agenda";
    $("detalhes-numero").textContent = call.number_formatted;
    $("detalhes-notas").textContent = "";
    $("detalhes-chamadas").replaceChildren();
    $("detalhes-retornos").replaceChildren();
    $("titulo-detalhes-retornos").hidden = true;
    $("detalhes-estado").textContent = "Perguntando à estação…";
    clearTimeout(detailsTimer);
    const send = () => {
      if (!client || !client.connected || followed === null) {
        $("detalhes-estado").textContent = "Sem conexão: a estação não pôde ser consultada.";
        return;
      }
      lastDetails = performance.now();
      client.publish(topics.detailsRequest,
        JSON.stringify({ v: 2, installation: followed, number: call.number }), { qos: 1 });
    };
    // The station answers a few questions a second per client: a quick second click waits.
    const wait = lastDetails + DetailsIntervalMs - performance.now();
    if (wait > 0) detailsTimer = setTimeout(send, wait);
    else send();
  }

  function onMessage(topic, payload) {
    // Whatever a message holds, it must not break the client that delivered it.
    try {
      takeMessage(topic, payload);
    } catch (e) {
      countRefused("mensagem ilegível");
    }
  }

  function takeMessage(topic, payload) {
    if (topic === topics.calls) takeCall(payload);
    else if (topic === topics.status) takeStatus(payload);
    else if (topic === topics.identity) takeIdentity(payload);
    else if (topic === topics.catchUpAnswer) takeCatchUp(payload);
    else if (topic === topics.detailsAnswer) takeDetails(payload);
    else if (topic.startsWith(topics.linesHead)) takeLine(topic.slice(topics.linesHead.length), payload);
    else if (topic === topics.callbackAnswer) takeCallbackAnswer(payload);
    else if (topic.startsWith(topics.callbackItemHead)) takeItem(topic.slice(topics.callbackItemHead.length), payload);
  }

  function randomHex(digits) {
    const bytes = new Uint8Array(Math.ceil(digits / 2));
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("").slice(0, digits);
  }

  // The station name as one topic level, as the station makes it.
  function prefixOf(name) {
    const level = name.replace(/[+#/\u0000-\u001f\u007f-\u009f]/g, "_").trim();
    return "duvcid/" + (level || "estacao");
  }

  // A prefix of the station's own (?prefixo=…), used only when the station would use it too.
  function ownPrefix() {
    const p = (new URLSearchParams(location.search).get("prefixo") || "").trim();
    const usable = p && !p.startsWith("/") && !p.endsWith("/") && !p.includes("//") && !p.startsWith("$")
      && !/[+#\u0000-\u001f\u007f-\u009f]/.test(p);
    return usable ? p : "";
  }

  function connect(user, password, station, desk, keptId) {
    stationName = station;
    deskName = desk || cleanDeskName(user) || "Navegador";
    const prefix = ownPrefix() || prefixOf(station);
    // The same id for this tab across reloads: a callback this page took stays its own.
    clientId = ClientIdShape.test(keptId || "") ? keptId : "duvcid-navegador-" + randomHex(10);
    topics = {
      calls: prefix + "/calls",
      status: prefix + "/status",
      identity: prefix + "/station",
      lines: prefix + "/lines/+",
      linesHead: prefix + "/lines/",
      catchUpRequest: prefix + "/catchup/" + clientId + "/request",
      catchUpAnswer: prefix + "/catchup/" + clientId + "/calls",
      detailsRequest: prefix + "/details/" + clientId + "/request",
      detailsAnswer: prefix + "/details/" + clientId + "/answer",
      callbackItems: prefix + "/callbacks/items/+",
      callbackItemHead: prefix + "/callbacks/items/",
      callbackRequest: prefix + "/callbacks/" + clientId + "/request",
      callbackAnswer: prefix + "/callbacks/" + clientId + "/answer",
    };
    $("titulo-estacao").textContent = "— " + station;
    $("mesa-retornos").textContent = "Esta mesa: " + deskName;
    setConnection("connecting", "Conectando ao broker…");
    showStation();
    const url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/mqtt";
    const me = mqtt.connect(url, {
      clientId,
      username: user,
      password,
      clean: true,
      protocolVersion: 4,
      reconnectPeriod: 2000,
      connectTimeout: 5000,
      keepalive: 10,
    });
    client = me;
    // Events of a client this page has already let go of are not this page's business.
    const on = (event, handler) => me.on(event, (...args) => {
      if (client === me) handler(...args);
    });
    on("connect", () => {
      setConnection("connected", "Conectado ao broker");
      $("entrar").hidden = true;
      $("mesa").hidden = false;
      $("erro-entrar").textContent = "";
      // The broker sends every item's state again on subscribing; an item cleared while this page
      // was away would otherwise stay on it.
      items.clear();
      drawItems();
      sessionStorage.setItem(SessionKey, JSON.stringify({ user, password, station, desk, clientId }));
      // The name people see, once typed, stays for this browser; the login does not.
      if (desk) localStorage.setItem(DeskNameKey, desk);
      client.subscribe([topics.identity, topics.status, topics.lines, topics.calls,
        topics.catchUpAnswer, topics.detailsAnswer, topics.callbackItems, topics.callbackAnswer], { qos: 1 }, () => {
        // Calls made while this page was away: asked again at every connection.
        lastCatchUp = -Infinity;
        askCatchUp();
      });
    });
    on("message", onMessage);
    on("reconnect", () => setConnection("lost", "Sem conexão com o broker; tentando de novo…"));
    on("offline", () => setConnection("lost", "Sem conexão com o broker; tentando de novo…"));
    on("error", (err) => {
      // The broker refused the user or the password (4 or 5 in MQTT 3.1.1; brokers differ in
      // which): trying again changes nothing.
      if (err && (err.code === 4 || err.code === 5 || err.code === 134 || err.code === 135)) {
        logOut("Usuário ou senha incorretos: o broker recusou a entrada.");
      }
    });
  }

  function logOut(message) {
    if (client) client.end(true);
    client = null;
    sessionStorage.removeItem(SessionKey);
    followed = null;
    stationStatus = "";
    waiting = [];
    seen = new Set();
    lines.clear();
    items.clear();
    lastRequest = null;
    for (const d of document.querySelectorAll("dialog[open]")) d.close();
    drawItems();
    $("avisoRetornos").textContent = "";
    $("chamadas").replaceChildren();
    $("sem-chamadas").hidden = false;
    $("detalhes").hidden = true;
    $("mesa").hidden = true;
    $("entrar").hidden = false;
    $("senha").value = "";
    $("erro-entrar").textContent = message || "";
    setConnection("out", message ? "Não conectado" : "Desconectado");
  }

  $("entrar").addEventListener("submit", (e) => {
    e.preventDefault();
    const station = $("nome-estacao").value.trim();
    if (client) client.end(true);
    connect($("usuario").value, $("senha").value, station, cleanDeskName($("nome-mesa").value));
  });
  $("sair").addEventListener("click", () => logOut(""));
  $("fechar-detalhes").addEventListener("click", () => {
    $("detalhes").hidden = true;
    detailsNumber = "";
  });

  // The station from the address (?estacao=Recepcao); the login kept for this tab only.
  const asked = new URLSearchParams(location.search).get("estacao");
  if (asked) $("nome-estacao").value = asked;
  $("nome-mesa").value = cleanDeskName(localStorage.getItem(DeskNameKey) || "");
  $("novo-recado").addEventListener("click", openMessage);
  $("dialogo-marcar").querySelector("form").addEventListener("submit", submitMark);
  $("dialogo-concluir").querySelector("form").addEventListener("submit", submitDone);
  $("dialogo-recado").querySelector("form").addEventListener("submit", submitMessage);
  try {
    const kept = JSON.parse(sessionStorage.getItem(SessionKey) || "null");
    if (kept && typeof kept.user === "string" && typeof kept.station === "string") {
      $("usuario").value = kept.user;
      $("nome-estacao").value = kept.station;
      const desk = typeof kept.desk === "string" ? cleanDeskName(kept.desk) : "";
      $("nome-mesa").value = desk;
      connect(kept.user, kept.password || "", kept.station, desk, kept.clientId);
    }
  } catch (e) {
    sessionStorage.removeItem(SessionKey);
  }
})();
