#!/usr/bin/python3
"""The browser desk in a real Chromium: the page served by a real Mosquitto (WebSocket listener with
http_dir), the calls from the headless station on the device simulator.
    tests/browser/desk_test.py --build-dir build [unittest options]
Without Chromium, its driver, Selenium or Mosquitto it exits 77 (skipped), or fails when CI is set."""
import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import office as officemod  # noqa: E402
from office import INSTALLATION, PREFIX, STATION, Office, chromium, log_in, wait_for  # noqa: E402

BUILD_DIR = "build"


def by():
    from selenium.webdriver.common.by import By
    return By


class BrowserDesk(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.office = Office(BUILD_DIR)
        try:
            cls.office.start()
            cls.driver = chromium()
        except Exception:
            cls.office.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.office.stop()

    def setUp(self):
        # A test that stopped the station or the broker leaves them running again.
        if self.office.broker is None:
            self.office.start_broker()
        if self.office.station is None:
            self.office.start_station()

    # --- what the page shows ----------------------------------------------------------

    def text(self, element_id):
        return self.driver.find_element(by().ID, element_id).text

    def line(self, n):
        """The line panel's word for line n ("Linha 1: livre"), or None when it is not shown."""
        # Read in one script: the panel is drawn again as line states come, and an element
        # found in one call can be gone by the next.
        return self.driver.execute_script(
            "const e = document.querySelector('#linhas > li[data-line=\"%d\"]'); return e ? e.title : null;" % n)

    def rows(self):
        """(event id, name, number text, time, line) of every listed call, top to bottom."""
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll('#chamadas > li'), li => [li.dataset.eventId,
                li.querySelector('.nome').textContent, li.querySelector('.numero').textContent,
                li.querySelector('.hora').textContent, li.querySelector('.linha').textContent]);""")

    def row(self, event_id):
        found = self.driver.find_elements(by().CSS_SELECTOR, '#chamadas > li[data-event-id="%s"]' % event_id)
        return found[0] if found else None

    def open_desk(self):
        log_in(self.driver, self.office)
        wait_for(lambda: self.driver.execute_script("return document.body.dataset.station") == "online", 10,
                 "the page sees the station on the air: " + self.text("conexao"))

    def call_count(self):
        return len(self.office.journal())

    def make_call(self, command):
        """A call at the device; returns the message the station published for it."""
        before = self.call_count()
        self.office.sim_command(command)
        wait_for(lambda: self.call_count() > before, 10, "the station journals the call")
        return self.office.journal()[-1]

    # --- tests ---------------------------------------------------------------------------

    def test_a_live_call_is_listed_within_a_second_with_the_station_name_links_and_details(self):
        self.open_desk()
        before = self.call_count()
        started = time.monotonic()
        self.office.sim_command("call 2 1133334444 1")
        # The row for the call's number, however its id came out.
        row = wait_for(lambda: self.driver.find_elements(
            by().CSS_SELECTOR, '#chamadas > li[data-number="1133334444"]'), 5, "the call in the page")[0]
        elapsed = time.monotonic() - started
        self.assertLess(elapsed, 1.0, "from the device to the page")
        wait_for(lambda: self.call_count() > before, 5, "the journal")
        call = self.office.journal()[-1]
        self.assertEqual(row.get_attribute("data-event-id"), call["event_id"])
        self.assertEqual(row.find_element(by().CSS_SELECTOR, ".nome").text, "Padaria Pão Quente")
        self.assertEqual(row.find_element(by().CSS_SELECTOR, ".numero").text, call["number_formatted"])
        self.assertEqual(row.find_element(by().CSS_SELECTOR, ".linha").text, "Linha 2")
        self.assertEqual(row.find_element(by().CSS_SELECTOR, ".direcao").text, "Recebida")
        # The station's clock as written in the message.
        self.assertEqual(row.find_element(by().CSS_SELECTOR, ".hora").text,
                         "%s/%s %s" % (call["time"][8:10], call["time"][5:7], call["time"][11:16]))
        self.assertEqual(row.find_element(by().CSS_SELECTOR, "a.tel").get_attribute("href"), "tel:1133334444")
        self.assertEqual(row.find_element(by().CSS_SELECTOR, "a.whatsapp").get_attribute("href"),
                         "https://wa.me/551133334444")

        # A click asks the station for the caller's notes and last calls.
        self.office.sim_command("made 1 1133334444 1")
        wait_for(lambda: len(self.driver.find_elements(
            by().CSS_SELECTOR, '#chamadas > li[data-number="1133334444"]')) == 2, 5, "the second call")
        row.click()
        wait_for(lambda: self.text("detalhes-notas") not in ("", "Nenhuma observação na agenda."), 5,
                 "the notes: " + self.text("detalhes-estado"))
        self.assertEqual(self.text("detalhes-nome"), "Padaria Pão Quente")
        self.assertEqual(self.driver.execute_script("return document.getElementById('detalhes-notas').textContent"),
                         "Entregar pães às 8h\nPortão azul")
        last = self.driver.execute_script("""return Array.from(document.querySelectorAll('#detalhes-chamadas > li'),
            li => li.querySelector('.direcao').textContent);""")
        self.assertEqual(last[:2], ["Efetuada", "Recebida"], "newest first")
        self.assertGreaterEqual(len(last), 2)

        # A number not in the phone book: no notes, its one call; a local number has no WhatsApp link.
        self.office.sim_command("call 1 5550101 1")
        other = wait_for(lambda: self.driver.find_elements(
            by().CSS_SELECTOR, '#chamadas > li[data-number="5550101"]'), 5, "the unknown caller")[0]
        self.assertFalse(other.find_element(by().CSS_SELECTOR, "a.whatsapp").is_displayed())
        other.click()
        wait_for(lambda: self.text("detalhes-notas") == "Nenhuma observação na agenda.", 5, "no notes")
        self.assertEqual(len(self.driver.find_elements(by().CSS_SELECTOR, "#detalhes-chamadas > li")),
                         self.driver.execute_script(
                             "return document.querySelectorAll('#chamadas > li[data-number=\"5550101\"]').length"))

    def test_the_last_fifty_calls_are_there_on_opening(self):
        before = self.call_count()
        self.office.sim_command("flood 60")
        wait_for(lambda: self.call_count() >= before + 60, 30, "the station takes the 60 calls")
        journal = self.office.journal()
        self.open_desk()
        wait_for(lambda: len(self.rows()) >= 50, 10, "fifty rows")
        time.sleep(0.3)  # nothing more comes
        rows = self.rows()
        self.assertEqual([r[0] for r in rows], [c["event_id"] for c in reversed(journal[-50:])],
                         "the station's last 50, newest first")

    def test_a_wrong_password_is_said(self):
        log_in(self.driver, self.office, password="errada")
        said = wait_for(lambda: self.text("erro-entrar"), 10, "the page says why")
        self.assertIn("Usuário ou senha incorretos", said)
        self.assertTrue(self.driver.find_element(by().ID, "entrar").is_displayed())
        self.assertFalse(self.driver.find_element(by().ID, "mesa").is_displayed())
        self.assertIsNone(self.driver.execute_script("return sessionStorage.getItem('duvcid-mesa')"))
        # Nothing is ever kept past the session.
        self.assertEqual(self.driver.execute_script("return localStorage.length"), 0)
        self.assertEqual(self.driver.get_cookies(), [])

    def test_the_station_and_the_broker_lost_are_said_and_the_page_comes_back(self):
        self.open_desk()
        body = lambda what: self.driver.execute_script("return document.body.dataset." + what)  # noqa: E731
        wait_for(lambda: self.line(1) == "Linha 1: livre", 5, "the line panel")

        self.office.stop_station()
        wait_for(lambda: body("station") == "offline", 5, "the station lost")
        self.assertIn("fora do ar", self.text("estacao"))
        self.assertEqual(self.line(1), "Linha 1: estado desconhecido")
        self.office.start_station()
        wait_for(lambda: body("station") == "online", 10, "the station back")
        # The line states follow the station's status on the broker.
        wait_for(lambda: self.line(1) == "Linha 1: livre", 5, "the lines known again")
        call = self.make_call("call 3 2199998888 1")
        wait_for(lambda: self.row(call["event_id"]), 5, "a call of the station's new run")

        self.office.stop_broker()
        wait_for(lambda: body("connection") == "lost", 15, "the broker lost")
        self.assertIn("Sem conexão", self.text("conexao"))
        self.office.start_broker()
        wait_for(lambda: body("connection") == "connected", 15, "the page reconnects by itself")
        wait_for(lambda: body("station") == "online", 15, "the station is seen again")
        call = self.make_call("call 1 2199998888 1")
        wait_for(lambda: self.row(call["event_id"]), 10, "a call after the broker came back")

    def test_markup_is_shown_as_text_and_what_a_desk_refuses_is_not_listed(self):
        self.open_desk()
        template = self.make_call("call 4 2199998888 1")
        wait_for(lambda: self.row(template["event_id"]), 5, "the station's call")

        def message(sequence, **changes):
            m = dict(template, series="abcdef01", sequence=sequence,
                     event_id="%s:abcdef01:%d" % (STATION, sequence))
            m.update(changes)
            return m

        markup = '<img src=x onerror="window.ran=1"><b>Fulano</b>'
        self.office.publish(PREFIX + "/calls", json.dumps(message(1, name=markup)))
        wait_for(lambda: self.row("%s:abcdef01:1" % STATION), 5, "the call with markup in its name")
        self.assertEqual(self.row("%s:abcdef01:1" % STATION).find_element(by().CSS_SELECTOR, ".nome").text,
                         markup)
        time.sleep(0.3)
        self.assertIsNone(self.driver.execute_script("return window.ran"))
        self.assertEqual(self.driver.find_elements(by().CSS_SELECTOR, "#chamadas img, #chamadas b"), [])

        refused_before = self.refused()
        bad = [
            "not json",
            "[1, 2]",
            json.dumps(message(2, line=41)),
            json.dumps(message(3, line="3")),
            json.dumps(message(4, direction="sideways")),
            json.dumps(message(5, name="Fulano\nSegunda linha")),
            json.dumps(message(6, name="x" * 257)),
            json.dumps(message(7, event_id="%s:abcdef01:99" % STATION)),
            json.dumps(message(8, time="14/12/2026 10:00")),
            json.dumps(message(9, phone_record=-1)),
            json.dumps({k: v for k, v in message(10).items() if k != "name_uncertain"}),
            json.dumps(message(11, installation="0123456789abcdef")),  # another installation
            json.dumps(message(12, v=3)),
        ]
        for payload in bad:
            self.office.publish(PREFIX + "/calls", payload)
        wait_for(lambda: self.refused() >= refused_before + len(bad), 5,
                 "every bad message counted: " + self.text("recusadas"))
        listed = {r[0] for r in self.rows()}
        for sequence in range(2, 13):
            self.assertNotIn("%s:abcdef01:%d" % (STATION, sequence), listed)
        # A status that is not UTF-8 changes nothing, and the page goes on taking calls.
        subprocess.run([officemod.MOSQUITTO_PUB, "-h", "127.0.0.1", "-p", str(self.office.port), "-u", "teste",
                        "-P", self.office.passwords["teste"], "-t", PREFIX + "/status", "-s"],
                       input=b"\xff\xfe", check=True, timeout=10)
        wait_for(lambda: self.refused() >= refused_before + len(bad) + 1, 5, "the bad status refused")
        self.assertEqual(self.driver.execute_script("return document.body.dataset.station"), "online")
        call = self.make_call("call 1 2199998888 1")
        wait_for(lambda: self.row(call["event_id"]), 5, "a call after the bad status")
        refused_before += 1

        # A line state that is not one changes no line.
        self.office.publish(PREFIX + "/lines/99", "busy")
        self.office.publish(PREFIX + "/lines/01", "busy")
        self.office.publish(PREFIX + "/lines/1", "<b>busy</b>")
        wait_for(lambda: self.refused() >= refused_before + len(bad) + 3, 5, "the line states refused")
        self.assertIsNone(self.line(99))
        self.assertEqual(self.line(1), "Linha 1: livre")

    def refused(self):
        text = self.text("recusadas")
        return int(text.split()[0]) if text else 0


def set_build_dir(path):
    global BUILD_DIR
    BUILD_DIR = path


if __name__ == "__main__":
    officemod.run_tests(set_build_dir)
