#!/usr/bin/python3
"""The office's callback list ("Retornos") with every part real: the broker (Mosquitto), the headless
station on the device simulator keeping the list, two duvcid desks ("Ana" and "Bia", each in a
program folder of its own) read and driven through the accessibility bus as a user's assistive
technology would, and the browser page in Chromium.
    tests/browser/callbacks_office_test.py --build-dir build [unittest options]
Without a component (Mosquitto, Chromium and its driver, Selenium, Xvfb, openbox, xdotool, the
accessibility bus or pyatspi) it exits 77 (skipped), or fails when CI is set."""
import os
import re
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import office as officemod  # noqa: E402
import office_desks  # noqa: E402
from office import Office, chromium, log_in, wait_for  # noqa: E402
from office_desks import Desk, Desktop, Reader  # noqa: E402

BUILD_DIR = "build"
COLUMNS = ["Pedido em", "Número", "Nome", "Pedido por", "Anotação", "Situação"]
TAKEN = re.compile(r"^Retornando — (Ana|Bia), \d\d:\d\d$")

# The page's items, read in one script: the list is drawn again as states come.
PAGE_ITEMS = """
return Array.from(document.querySelectorAll('#retornos #lista-retornos > li'), li => ({
    state: li.dataset.state, name: li.querySelector('.nome').textContent,
    note: li.querySelector('.anotacao').textContent, situation: li.querySelector('.situacao').textContent}));"""


def until(condition, timeout, what):
    """Waits for the condition; when time is up, says what `what()` sees then."""
    try:
        return wait_for(condition, timeout, "", poll=0.1)
    except TimeoutError:
        raise AssertionError("not in %.0f s: %s" % (timeout, what())) from None


class CallbacksOffice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.office = Office(BUILD_DIR)
        cls.desktop = None
        cls.page = None
        cls.desks = {}
        try:
            cls.office.start()
            cls.desktop = Desktop(cls.office.dir)
            cls.reader = Reader(cls.desktop.start(), cls.desktop)
            for name in ("Ana", "Bia"):
                cls.desks[name] = Desk(cls.office, cls.desktop, name)
                cls.start_desk(name)
            cls.page = chromium()
            log_in(cls.page, cls.office, user="navegador", desk_name="Caio")
            wait_for(lambda: cls.page.execute_script("return document.body.dataset.station") == "online", 15,
                     "the page sees the station")
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.page:
            cls.page.quit()
        for desk in cls.desks.values():
            desk.stop()
        if cls.desktop:
            cls.desktop.stop()
        cls.office.stop()

    def run(self, result=None):
        # What the screen and the programs showed when a step failed, kept next to the build.
        failures = len(result.failures) + len(result.errors) if result else 0
        outcome = super().run(result)
        if result and len(result.failures) + len(result.errors) > failures:
            shot = os.path.join(os.path.abspath(BUILD_DIR), "callbacks-office-%s.png" % self._testMethodName)
            self.desktop.screenshot(shot)
            print("\nscreen: %s\nstation:\n%s" % (shot, self.office.station_output()[-3000:]))
            for name, desk in self.desks.items():
                print("desk %s:\n%s" % (name, desk.output()[-2000:]))
        return outcome

    @classmethod
    def start_desk(cls, name):
        desk = cls.desks[name]
        desk.start()
        app = cls.reader.application(desk.process.pid)
        desk.main = cls.reader.main_window(app)
        desk.accessible = app
        desk.callbacks = None
        wait_for(lambda: cls.connected(name), 20, name + " connects to the broker")

    @classmethod
    def connected(cls, name):
        """The desk's status bar says it is connected to the broker."""
        return any(t.startswith("Conectado ao broker") for t in cls.reader.labels(cls.desks[name].main))

    # --- a desk, as its user sees it --------------------------------------------------------

    def raise_desk(self, name, window):
        """Brings the desk's window to the front before the mouse is used on it."""
        self.desktop.activate(self.desks[name].process.pid, window.name)
        wait_for(lambda: self.reader.fresh(window).getState().contains(self.reader.a.STATE_ACTIVE), 5,
                 "%s's window \"%s\" in front" % (name, window.name))

    def call_cell(self, name, number):
        """The cell "Nome" of the row of this number in the desk's call list, once it is there."""
        r = self.reader
        main = self.desks[name].main

        def find():
            table = r.table(main, headers=["Telefone", "Nome"])
            if table is None:
                return None
            heads = r.headers(table)
            for i, row in enumerate(r.rows(table)):
                # Shown as the station formats it: "(11) 3333-4444".
                if re.sub(r"\D", "", row["Telefone"]) == number:
                    return table.queryTable().getAccessibleAt(i, heads.index("Nome"))
            return None
        return wait_for(find, 10, "the call from %s in %s's list" % (number, name), poll=0.1)

    def mark(self, name, number, note):
        """Marks the call from this number through the row's context menu and the dialog."""
        r = self.reader
        desk = self.desks[name]
        cell = self.call_cell(name, number)
        self.raise_desk(name, desk.main)
        r.click(cell, 3)
        r.choose(r.popup(), "Marcar para retornar…")
        dialog = r.window(desk.accessible, "Marcar para retornar")
        r.set_text(r.field(dialog, "Anotação (opcional)"), note)
        r.press(dialog, "Marcar")
        wait_for(lambda: not r.showing(dialog), 5, "the dialog closes")

    def open_callbacks(self, name):
        """The desk's "Retornos" window, opened from the menu bar."""
        desk = self.desks[name]
        self.reader.menu(desk.main, "Retornos")
        desk.callbacks = self.reader.window(desk.accessible, "Retornos")
        return desk.callbacks

    def callback_table(self, name):
        table = self.reader.table(self.desks[name].callbacks, name="Retornos")
        self.assertIsNotNone(table, "the list in %s's Retornos window" % name)
        return table

    def callbacks(self, name):
        """The rows of the desk's Retornos window, by column."""
        table = self.callback_table(name)
        self.assertEqual(self.reader.headers(table), COLUMNS)
        return self.reader.rows(table)

    def row_of(self, name, note):
        return next((row for row in self.callbacks(name) if row["Anotação"] == note), None)

    def wait_row(self, name, note, test=lambda row: row is not None, what="the item"):
        return until(lambda: (lambda row: row if test(row) else None)(self.row_of(name, note)), 10,
                     lambda: "%s in %s's Retornos, now %r" % (what, name, self.row_of(name, note)))

    def select(self, name, note):
        """Clicks the item's row in the desk's Retornos window."""
        r = self.reader
        table = self.callback_table(name)
        index = next(i for i, row in enumerate(self.callbacks(name)) if row["Anotação"] == note)
        cell = table.queryTable().getAccessibleAt(index, COLUMNS.index("Nome"))
        self.raise_desk(name, self.desks[name].callbacks)
        r.click(cell)
        wait_for(lambda: r.fresh(cell).getState().contains(r.a.STATE_SELECTED), 5, "the row selected")
        self.assertEqual(self.callbacks(name)[index]["Anotação"], note, "the list stood still under the click")

    def notice(self, name):
        """The Retornos window's word about this desk's last request (its labels' texts)."""
        return [t for t in self.reader.labels(self.desks[name].callbacks) if t]

    # --- the page ---------------------------------------------------------------------------

    def page_items(self):
        return self.page.execute_script(PAGE_ITEMS)

    def page_item(self, note):
        return next((i for i in self.page_items() if i["note"] == note), None)

    # --- the office -------------------------------------------------------------------------

    def make_call(self, command):
        before = len(self.office.journal())
        self.office.sim_command(command)
        wait_for(lambda: len(self.office.journal()) > before, 10, "the station journals the call")
        return self.office.journal()[-1]

    def test_marked_taken_once_and_concluded_in_every_desk(self):
        for name in ("Ana", "Bia"):
            self.open_callbacks(name)
        self.make_call("call 2 1133334444 1")
        note = "quer orçamento <b>hoje</b>"
        self.mark("Ana", "1133334444", note)

        # Marked at Ana's desk: in both desks and in the page, asked by Ana, pending.
        for name in ("Ana", "Bia"):
            row = self.wait_row(name, note)
            self.assertEqual(row["Nome"], "Padaria Pão Quente")
            self.assertEqual(row["Pedido por"], "Ana")
            self.assertEqual(row["Situação"], "Pendente")
            self.assertTrue(re.sub(r"\D", "", row["Número"]).endswith("1133334444"), row["Número"])
        shown = wait_for(lambda: self.page_item(note), 10, "the item in the page")
        self.assertEqual((shown["state"], shown["situation"], shown["name"]),
                         ("pending", "Pendente", "Padaria Pão Quente"))

        # Taken at both desks at once: the station, held still meanwhile, finds both requests
        # waiting; it lets one have it, and both show who.
        for name in ("Ana", "Bia"):
            self.select(name, note)
        self.office.station.send_signal(signal.SIGSTOP)
        try:
            for name in ("Ana", "Bia"):
                self.reader.press(self.desks[name].callbacks, "Vou retornar")
            for name in ("Ana", "Bia"):
                until(lambda: "Pedido enviado." in self.notice(name), 10,
                      lambda: "%s's request on its way: %r" % (name, self.notice(name)))
        finally:
            self.office.station.send_signal(signal.SIGCONT)
        rows = {name: self.wait_row(name, note, lambda row: row and TAKEN.match(row["Situação"]), "taken")
                for name in ("Ana", "Bia")}
        self.assertEqual(rows["Ana"]["Situação"], rows["Bia"]["Situação"])
        winner = TAKEN.match(rows["Ana"]["Situação"]).group(1)
        loser = "Bia" if winner == "Ana" else "Ana"
        until(lambda: "já está com " + winner in self.notice(loser), 10,
              lambda: "the loser told who has it: %r" % self.notice(loser))
        until(lambda: not self.notice(winner), 10, lambda: "the winner's notice cleared: %r" % self.notice(winner))
        self.assertIn("recusado (conflito)", self.office.station_output(), "the station refused one itself")
        until(lambda: self.page_item(note)["situation"] == rows["Ana"]["Situação"], 10,
              lambda: "the page shows the winner: %r" % self.page_item(note))
        self.assertEqual(self.page_item(note)["state"], "taken")

        # Concluded by the winner: gone from every pending list.
        self.select(winner, note)
        self.reader.press(self.desks[winner].callbacks, "Concluído…")
        dialog = self.reader.window(self.desks[winner].accessible, "Concluir retorno")
        self.reader.act(self.reader.find(dialog, role=self.reader.a.ROLE_RADIO_BUTTON, name="Falei com o cliente")[0],
                        ("press", "toggle", "click"))
        self.reader.press(dialog, "Concluir")
        for name in ("Ana", "Bia"):
            wait_for(lambda: self.row_of(name, note) is None, 10, "concluded, gone from " + name)
        wait_for(lambda: self.page_item(note) is None, 10, "concluded, gone from the page")

    def test_the_list_is_the_same_after_station_broker_and_a_desk_restart(self):
        for name in ("Ana", "Bia"):
            if self.desks[name].callbacks is None:
                self.open_callbacks(name)
        self.make_call("call 3 2199998888 1")
        self.mark("Bia", "2199998888", "antes de reiniciar")
        self.make_call("call 4 5550101 1")
        self.mark("Ana", "5550101", "ligar depois do almoço")
        for name in ("Ana", "Bia"):
            self.wait_row(name, "antes de reiniciar")
            self.wait_row(name, "ligar depois do almoço")
        # The number of a pending item calls again: the item says so everywhere.
        self.make_call("call 5 2199998888 1")
        again = re.compile(r"^Pendente · ligou de novo às \d\d:\d\d$")
        for name in ("Ana", "Bia"):
            self.wait_row(name, "antes de reiniciar", lambda row: row and again.match(row["Situação"]),
                          "called again")
        until(lambda: again.match(self.page_item("antes de reiniciar")["situation"]), 10,
              lambda: "called again in the page: %r" % self.page_item("antes de reiniciar"))
        self.select("Bia", "ligar depois do almoço")
        self.reader.press(self.desks["Bia"].callbacks, "Vou retornar")
        for name in ("Ana", "Bia"):
            self.wait_row(name, "ligar depois do almoço",
                          lambda row: row and row["Situação"].startswith("Retornando — Bia"), "taken by Bia")
        wait_for(lambda: self.page_item("ligar depois do almoço")["state"] == "taken", 10, "taken in the page")
        before = {name: self.callbacks(name) for name in ("Ana", "Bia")}
        self.assertEqual(before["Ana"], before["Bia"])
        page_before = self.page_items()

        connected = self.office.station_output().count("Broker: conectado")
        self.desks["Bia"].stop()
        self.office.stop_station()
        self.office.stop_broker()
        # Ana's desk and the page saw the broker go: what they show next came after it was back.
        wait_for(lambda: not self.connected("Ana"), 10, "Ana's desk sees the broker gone")
        wait_for(lambda: self.page.execute_script("return document.body.dataset.connection") != "connected", 10,
                 "the page sees the broker gone")
        self.office.start_broker()
        self.office.start_station()
        wait_for(lambda: self.office.station_output().count("Broker: conectado") > connected, 20,
                 "the station connects again")
        self.start_desk("Bia")
        self.open_callbacks("Bia")
        wait_for(lambda: self.connected("Ana"), 20, "Ana's desk connects again")
        wait_for(lambda: self.page.execute_script(
            "return document.body.dataset.connection === 'connected' && document.body.dataset.station === 'online'"),
            20, "the page connects again and sees the station")

        # The desk that was away, the one that stayed and the page show the same list again.
        for name in ("Ana", "Bia"):
            until(lambda: self.callbacks(name) == before[name], 20,
                  lambda: "%s's list back: %r, was %r" % (name, self.callbacks(name), before[name]))
        until(lambda: self.page_items() == page_before, 20,
              lambda: "the page's list back: %r, was %r" % (self.page_items(), page_before))
        # And the station goes on applying requests: Bia gives it back, everyone sees it pending.
        self.select("Bia", "ligar depois do almoço")
        self.reader.press(self.desks["Bia"].callbacks, "Devolver")
        self.wait_row("Ana", "ligar depois do almoço", lambda row: row and row["Situação"] == "Pendente",
                      "given back")
        wait_for(lambda: self.page_item("ligar depois do almoço")["state"] == "pending", 10,
                 "given back in the page")

def set_build_dir(path):
    global BUILD_DIR
    BUILD_DIR = path


if __name__ == "__main__":
    officemod.run_tests(set_build_dir, office_desks.missing_components())
