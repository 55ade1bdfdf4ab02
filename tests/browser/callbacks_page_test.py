#!/usr/bin/python3
"""The callback list ("Retornos") in two browser desks at once: two real Chromium instances, each
with a page of its own (its client id and its desk name), the page served by a real Mosquitto, the
list kept by the headless station on the device simulator.
    tests/browser/callbacks_page_test.py --build-dir build [unittest options]
Without Chromium, its driver, Selenium or Mosquitto it exits 77 (skipped), or fails when CI is set."""
import json
import os
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import office as officemod  # noqa: E402
from office import PREFIX, Office, chromium, log_in, wait_for  # noqa: E402

BUILD_DIR = "build"
NOTE_TOO_LONG = "anotação com mais de 500 caracteres"

# Every shown item of a page, top to bottom, read in one script: the list is drawn again as states
# come, and an element found in one call can be gone by the next.
READ_LIST = """
return Array.from(document.querySelectorAll('#retornos #lista-retornos > li'), li => ({
    id: li.dataset.item, state: li.dataset.state, event: li.dataset.eventId || '',
    name: li.querySelector('.nome').textContent, asked: li.querySelector('.pedido').textContent,
    note: li.querySelector('.anotacao').textContent, situation: li.querySelector('.situacao').textContent,
    buttons: Array.from(li.querySelectorAll('button'), b => b.textContent)}));"""

CLICK = """
const li = document.querySelector('#lista-retornos > li[data-item="' + arguments[0] + '"]');
const b = li && Array.from(li.querySelectorAll('button')).find(b => b.textContent === arguments[1]);
if (b) b.click();
return !!b;"""


def by():
    from selenium.webdriver.common.by import By
    return By


class CallbacksPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.office = Office(BUILD_DIR)
        cls.pages = {}
        try:
            cls.office.start()
            for name in ("Ana", "Bia"):
                cls.pages[name] = chromium()
                cls.open_page(name)
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for driver in cls.pages.values():
            driver.quit()
        cls.office.stop()

    @classmethod
    def open_page(cls, name):
        driver = cls.pages[name]
        log_in(driver, cls.office, user="navegador", desk_name=name)
        wait_for(lambda: driver.execute_script(
            "return document.body.dataset.connection === 'connected' && document.body.dataset.station === 'online'"),
            15, name + "'s page connected and the station seen")

    # --- what a page shows and does ----------------------------------------------------

    def items(self, name):
        return self.pages[name].execute_script(READ_LIST)

    def item_of(self, name, event_id):
        return next((i for i in self.items(name) if i["event"] == event_id), None)

    def aviso(self, name):
        return self.pages[name].execute_script("return document.getElementById('avisoRetornos').textContent")

    def client_id(self, name):
        return json.loads(self.pages[name].execute_script("return sessionStorage.getItem('duvcid-mesa')"))["clientId"]

    def click(self, name, item_id, label):
        self.assertTrue(self.pages[name].execute_script(CLICK, item_id, label), "%s: no %r on %s" % (name, label, item_id))

    def make_call(self, command):
        before = len(self.office.journal())
        self.office.sim_command(command)
        wait_for(lambda: len(self.office.journal()) > before, 10, "the station journals the call")
        return self.office.journal()[-1]

    def call_row(self, name, event_id):
        driver = self.pages[name]
        return wait_for(lambda: driver.find_elements(by().CSS_SELECTOR, '#chamadas > li[data-event-id="%s"]' % event_id),
                        10, "the call in %s's page" % name)[0]

    def mark(self, name, event_id, note):
        """Marks a call through the row's button and the dialog, as a person does."""
        driver = self.pages[name]
        self.call_row(name, event_id).find_element(by().CSS_SELECTOR, "button.marcar").click()
        dialog = driver.find_element(by().ID, "dialogo-marcar")
        wait_for(dialog.is_displayed, 5, "the dialog")
        field = dialog.find_element(by().CSS_SELECTOR, 'input[aria-label="Anotação (opcional)"]')
        field.send_keys(note)
        dialog.find_element(by().XPATH, ".//button[.='Marcar']").click()

    def marked(self, event_id, names=("Ana", "Bia")):
        """The item of a marked call, as every page shows it once it is there."""
        for name in names:
            wait_for(lambda: self.item_of(name, event_id), 10, "the marked call in %s's page" % name)
        return self.item_of(names[0], event_id)

    # --- tests ---------------------------------------------------------------------------

    def test_a_call_marked_in_one_page_is_taken_once_and_concluded_in_both(self):
        call = self.make_call("call 2 1133334444 1")
        # By keyboard: from the row, Tab to its button, Enter, the note, Enter.
        from selenium.webdriver.common.keys import Keys

        ana = self.pages["Ana"]
        row = self.call_row("Ana", call["event_id"])
        ana.execute_script("arguments[0].focus()", row)
        for _ in range(4):
            if ana.switch_to.active_element.text == "Marcar para retornar":
                break
            ana.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(ana.switch_to.active_element.text, "Marcar para retornar")
        ana.switch_to.active_element.send_keys(Keys.ENTER)
        wait_for(ana.find_element(by().ID, "dialogo-marcar").is_displayed, 5, "the dialog")
        ana.switch_to.active_element.send_keys("quer orçamento" + Keys.ENTER)

        item = self.marked(call["event_id"])
        for name in ("Ana", "Bia"):
            shown = self.item_of(name, call["event_id"])
            self.assertEqual(shown["state"], "pending")
            self.assertEqual(shown["situation"], "Pendente")
            self.assertEqual(shown["name"], "Padaria Pão Quente")
            self.assertTrue(shown["asked"].startswith("Pedido por Ana às "), shown["asked"])
            self.assertEqual(shown["note"], "quer orçamento")
            self.assertEqual(shown["buttons"], ["Vou retornar", "Concluído…"])
        self.assertEqual(self.aviso("Ana"), "", "the state came: nothing waits")
        open_count = sum(1 for i in self.items("Bia") if i["state"] in ("pending", "taken"))
        self.assertIn("Retornos: %d" % open_count, self.pages["Bia"].find_element(by().ID, "resumo-retornos").text)
        self.assertTrue(self.pages["Bia"].title.startswith("("), self.pages["Bia"].title)

        # Both take it at once: one winner, shown the same in both pages; the other is told who.
        barrier = threading.Barrier(2)
        clicked = {}

        def take(name):
            barrier.wait(5)
            clicked[name] = self.pages[name].execute_script(CLICK, item["id"], "Vou retornar")

        threads = [threading.Thread(target=take, args=(n,)) for n in ("Ana", "Bia")]
        for t in threads:
            t.start()
        for t in threads:
            t.join(10)
        self.assertEqual(clicked, {"Ana": True, "Bia": True})
        for name in ("Ana", "Bia"):
            wait_for(lambda: self.item_of(name, call["event_id"])["state"] == "taken", 10, "taken in " + name)
        situations = {self.item_of(n, call["event_id"])["situation"] for n in ("Ana", "Bia")}
        self.assertEqual(len(situations), 1, situations)
        situation = situations.pop()
        self.assertRegex(situation, r"^Retornando — (Ana|Bia), \d\d:\d\d$")
        winner = situation.split("— ")[1].split(",")[0]
        loser = "Bia" if winner == "Ana" else "Ana"
        wait_for(lambda: self.aviso(loser) == "já está com " + winner, 10,
                 "the loser told who has it: " + repr(self.aviso(loser)))
        self.assertEqual(self.aviso(winner), "")
        self.assertEqual(self.item_of(winner, call["event_id"])["buttons"], ["Concluído…", "Devolver"])
        self.assertEqual(self.item_of(loser, call["event_id"])["buttons"], ["Vou retornar"])

        # Concluded with a result and a note: it leaves both lists.
        page = self.pages[winner]
        self.click(winner, item["id"], "Concluído…")
        dialog = page.find_element(by().ID, "dialogo-concluir")
        wait_for(dialog.is_displayed, 5, "the dialog")
        dialog.find_element(by().XPATH, ".//label[contains(., 'Não atendeu')]").click()
        dialog.find_element(by().CSS_SELECTOR, 'input[aria-label="Anotação"]').send_keys("tentar amanhã")
        dialog.find_element(by().XPATH, ".//button[.='Concluir']").click()
        for name in ("Ana", "Bia"):
            wait_for(lambda: self.item_of(name, call["event_id"]) is None, 10, "concluded, gone from " + name)
        self.assertEqual(self.aviso(winner), "")
        # The caller's details tell who called back, when and how it went.
        self.call_row(loser, call["event_id"]).click()
        history = wait_for(lambda: self.pages[loser].execute_script(
            "const li = document.querySelector('#detalhes-retornos > li[data-item=\"%s\"]');"
            "return li ? li.textContent : null;" % item["id"]), 10, "the callback in the caller's details")
        self.assertRegex(history, r"· pedido por Ana · retornado por %s em \d\d/\d\d: não atendeu \(tentar amanhã\)$"
                         % winner)
        self.pages[loser].find_element(by().ID, "fechar-detalhes").click()

    def test_giving_back_puts_it_back_for_everyone(self):
        call = self.make_call("call 3 2199998888 1")
        self.mark("Bia", call["event_id"], "")
        item = self.marked(call["event_id"])
        self.click("Bia", item["id"], "Vou retornar")
        wait_for(lambda: self.item_of("Ana", call["event_id"])["situation"].startswith("Retornando — Bia, "), 10,
                 "Bia's in Ana's page")
        # Ana may not give back what Bia has: the page does not offer it.
        self.assertNotIn("Devolver", self.item_of("Ana", call["event_id"])["buttons"])
        self.click("Bia", item["id"], "Devolver")
        for name in ("Ana", "Bia"):
            wait_for(lambda: self.item_of(name, call["event_id"])["situation"] == "Pendente", 10, "back in " + name)
        self.click("Ana", item["id"], "Vou retornar")
        wait_for(lambda: self.item_of("Bia", call["event_id"])["situation"].startswith("Retornando — Ana, "), 10,
                 "Ana's now")

    def test_notes_with_markup_are_text_and_long_notes_are_refused(self):
        markup = '<img src=x onerror="window.ran=1"><b>urgente</b>'
        call = self.make_call("call 1 2199998888 1")
        self.mark("Ana", call["event_id"], markup)
        self.marked(call["event_id"])
        time.sleep(0.3)
        bia = self.pages["Bia"]
        self.assertEqual(self.item_of("Bia", call["event_id"])["note"], markup)
        self.assertIsNone(bia.execute_script("return window.ran"))
        self.assertEqual(bia.find_elements(by().CSS_SELECTOR, "#lista-retornos img, #lista-retornos b"), [])

        # 501 characters never leave the page; 500 of a letter outside the basic plane (1000 UTF-16
        # units) are 500 characters and go through.
        long_call = self.make_call("call 2 2199998888 1")
        self.mark("Ana", long_call["event_id"], "x" * 501)
        self.assertEqual(self.aviso("Ana"), NOTE_TOO_LONG)
        ana = self.pages["Ana"]
        self.assertTrue(ana.find_element(by().ID, "dialogo-marcar").is_displayed(), "kept open to shorten it")
        field = ana.find_element(by().ID, "anotacao-marcar")
        # Set by script: ChromeDriver types only the basic plane.
        ana.execute_script("arguments[0].value = arguments[1]", field, "\U0001F4DE" * 500)
        ana.find_element(by().XPATH, "//dialog[@id='dialogo-marcar']//button[.='Marcar']").click()
        item = self.marked(long_call["event_id"])
        self.assertEqual(item["note"], "\U0001F4DE" * 500)

        # The station refuses one anyway, whoever wrote it, and says so to the page it names.
        ana.execute_script("document.getElementById('avisoRetornos').textContent = ''")
        other = self.make_call("call 3 1133334444 1")
        desk = self.client_id("Ana")
        self.office.publish(PREFIX + "/callbacks/%s/request" % desk, json.dumps({
            "v": 1, "op": "mark", "desk": desk, "desk_name": "Ana", "request": "t1",
            "call": {k: other[k] for k in ("station", "event_id", "number", "name", "time")},
            "note": "y" * 501}))
        wait_for(lambda: self.aviso("Ana") == NOTE_TOO_LONG, 10, "the station's refusal: " + repr(self.aviso("Ana")))
        time.sleep(0.3)
        self.assertIsNone(self.item_of("Bia", other["event_id"]))

    def test_a_page_sends_requests_only_under_its_own_client_id(self):
        call = self.make_call("call 4 2199998888 1")
        ana = self.client_id("Ana")
        forged = json.dumps({
            "v": 1, "op": "mark", "desk": ana, "desk_name": "Ana", "request": "f1",
            "call": {k: call[k] for k in ("station", "event_id", "number", "name", "time")}, "note": ""})
        # The browser's user under another client id: the broker drops it.
        self.office.publish(PREFIX + "/callbacks/%s/request" % ana, forged, user="navegador",
                            client_id="duvcid-navegador-0123456789")
        time.sleep(1)
        self.assertIsNone(self.item_of("Ana", call["event_id"]))
        # The same request from a user the broker lets write anywhere is applied.
        self.office.publish(PREFIX + "/callbacks/%s/request" % ana, forged)
        self.assertEqual(self.marked(call["event_id"])["asked"][:len("Pedido por Ana")], "Pedido por Ana")

    def test_a_message_reaches_its_desk_until_read(self):
        # Bia has to be a desk Ana has seen: any item of hers makes it.
        call = self.make_call("call 4 1133334444 1")
        self.mark("Bia", call["event_id"], "")
        self.marked(call["event_id"])

        ana = self.pages["Ana"]
        ana.find_element(by().XPATH, "//section[@id='retornos']//button[.='Novo recado…']").click()
        dialog = ana.find_element(by().ID, "dialogo-recado")
        wait_for(dialog.is_displayed, 5, "the dialog")
        from selenium.webdriver.support.ui import Select

        to = Select(dialog.find_element(by().ID, "recado-para"))
        self.assertEqual(to.options[0].text, "Todas as mesas")
        to.select_by_visible_text("Bia")
        dialog.find_element(by().CSS_SELECTOR, 'input[aria-label="Recado"]').send_keys(
            "Ligar para a <i>Padaria</i> antes das 17h")
        dialog.find_element(by().XPATH, ".//button[.='Enviar']").click()

        def message(name):
            return next((i for i in self.items(name) if i["name"] == "Recado de Ana"), None)

        shown = wait_for(lambda: message("Bia"), 10, "the message in Bia's page")
        self.assertEqual(shown["note"], "Ligar para a <i>Padaria</i> antes das 17h")
        self.assertEqual(shown["buttons"], ["Marcar como lido"])
        self.assertEqual(self.pages["Bia"].find_elements(by().CSS_SELECTOR, "#lista-retornos i"), [])
        # Open callbacks first, then messages.
        self.assertEqual(self.items("Bia")[-1]["id"], shown["id"])
        self.assertIsNone(message("Ana"), "for Bia only")
        self.click("Bia", shown["id"], "Marcar como lido")
        wait_for(lambda: message("Bia") is None, 10, "read, gone")

    def test_the_list_is_the_same_after_the_station_and_the_broker_restart(self):
        first = self.make_call("call 1 1133334444 1")
        second = self.make_call("call 2 5550101 1")
        self.mark("Ana", first["event_id"], "antes de reiniciar")
        self.mark("Bia", second["event_id"], "")
        self.marked(first["event_id"])
        taken = self.marked(second["event_id"])
        self.click("Bia", taken["id"], "Vou retornar")
        wait_for(lambda: self.item_of("Ana", second["event_id"])["state"] == "taken", 10, "taken")
        before = {name: self.items(name) for name in ("Ana", "Bia")}

        self.office.stop_station()
        for name in ("Ana", "Bia"):
            wait_for(lambda: self.pages[name].execute_script("return document.body.dataset.station") == "offline",
                     10, "the station away")
        self.office.start_station()
        for name in ("Ana", "Bia"):
            wait_for(lambda: self.pages[name].execute_script("return document.body.dataset.station") == "online",
                     15, "the station back")
        time.sleep(1)  # whatever the station publishes again at start has come
        for name in ("Ana", "Bia"):
            self.assertEqual(self.items(name), before[name], name)
        # A page opened now gets the same list from the broker.
        self.open_page("Bia")
        wait_for(lambda: len(self.items("Bia")) >= len(before["Bia"]), 10, "the list in a new page")
        time.sleep(0.3)
        self.assertEqual([(i["id"], i["situation"], i["note"]) for i in self.items("Bia")],
                         [(i["id"], i["situation"], i["note"]) for i in before["Bia"]])
        # The broker restarted with nothing kept: the station publishes the list again, and the
        # pages, connected again, show it as it was.
        shown = lambda name: [(i["id"], i["situation"], i["note"]) for i in self.items(name)]  # noqa: E731
        kept = {name: shown(name) for name in ("Ana", "Bia")}
        body = lambda name, what: self.pages[name].execute_script("return document.body.dataset." + what)  # noqa: E731
        self.office.stop_broker()
        for name in ("Ana", "Bia"):
            wait_for(lambda: body(name, "connection") == "lost", 15, "the broker lost in " + name)
        self.office.start_broker()
        for name in ("Ana", "Bia"):
            wait_for(lambda: body(name, "connection") == "connected" and body(name, "station") == "online", 20,
                     "%s's page back" % name)
            wait_for(lambda: shown(name) == kept[name], 20, "the list in %s's page after the broker: %r"
                     % (name, shown(name)))
        # And the station goes on applying requests.
        first_item = self.item_of("Ana", first["event_id"])
        self.click("Ana", first_item["id"], "Vou retornar")
        wait_for(lambda: self.item_of("Bia", first["event_id"])["situation"].startswith("Retornando — Ana, "), 10,
                 "taken after the restarts")


def set_build_dir(path):
    global BUILD_DIR
    BUILD_DIR = path


if __name__ == "__main__":
    officemod.run_tests(set_build_dir)
