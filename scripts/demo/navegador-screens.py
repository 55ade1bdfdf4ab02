#!/usr/bin/python3
"""Pictures of the browser desk for the README: the page served by a real Mosquitto, the headless
station on the simulator playing a few calls, a headless Chromium at a phone's 360x740 and a
desktop's 1366x768 (with a caller's details open), and the callback list as two pages ("Ana" and
"Bia") made it, seen from Ana's.
    scripts/demo/navegador-screens.py [--build-dir build] [<folder>]"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "browser"))
import office as o  # noqa: E402

CALLS = [
    "call 1 1133334444 1",
    "call 2 2199998888 1",
    "made 3 5550101 1",
    "call 4 4832221111 1",
    "call 2 1133334444 1",
    "call 1 011987654321 1",
    # Lines 1 and 3 busy while the pictures are taken.
    "call 3 4832221112 120",
    "call 1 2199998888 120",
]
CONTACTS = o.CONTACTS + [{0: "Farmácia Saúde", 4: "Florianópolis", 5: "SC", 13: "4832221111",
                          14: "4832221112", o.OBS: "Pedidos pelo WhatsApp\r\nFecha às 22h"}]


def mark(driver, number, note):
    """Marks the newest call of a number through its button and the dialog."""
    from selenium.webdriver.common.by import By

    driver.find_element(By.CSS_SELECTOR, '#chamadas > li[data-number="%s"] button.marcar' % number).click()
    driver.find_element(By.ID, "anotacao-marcar").send_keys(note)
    driver.find_element(By.XPATH, "//dialog[@id='dialogo-marcar']//button[.='Marcar']").click()


def item_button(driver, number, label):
    from selenium.webdriver.common.by import By

    o.wait_for(lambda: driver.find_elements(
        By.XPATH, "//li[@data-kind='callback'][span[@class='numero' and contains(., '%s')]]//button[.='%s']"
        % (number, label)), 10, "the item of " + number)[0].click()


def callbacks_picture(office, path):
    from selenium.webdriver.common.by import By

    ana, bia = o.chromium(1366, 768), o.chromium(1366, 768)
    try:
        for driver, name in ((ana, "Ana"), (bia, "Bia")):
            o.log_in(driver, office, user="navegador", desk_name=name)
            o.wait_for(lambda: len(driver.find_elements(By.CSS_SELECTOR, "#chamadas > li")) >= len(CALLS), 10,
                       "the calls in the page")
        mark(bia, "4832221111", "Quer saber do pedido de ontem")
        time.sleep(0.5)
        mark(ana, "1133334444", "Orçamento de bolo para sábado")
        time.sleep(0.5)
        mark(bia, "2199998888", "")
        item_button(ana, "9999-8888", "Vou retornar")
        bia.find_element(By.ID, "novo-recado").click()
        bia.find_element(By.ID, "texto-recado").send_keys("Ligar para a Padaria antes das 17h")
        bia.find_element(By.XPATH, "//dialog[@id='dialogo-recado']//button[.='Enviar']").click()
        # The pharmacy calls again while its callback waits.
        office.sim_command("call 4 4832221111 1")
        o.wait_for(lambda: ana.find_elements(By.CSS_SELECTOR, "#lista-retornos li.ligou-de-novo"), 10,
                   "the call again")
        o.wait_for(lambda: len(ana.find_elements(By.CSS_SELECTOR, "#lista-retornos > li")) >= 4, 10, "the list")
        time.sleep(0.3)
        o.screenshot(ana, path)
    finally:
        ana.quit()
        bia.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("folder", nargs="?", default="docs/screens")
    args = parser.parse_args()
    missing = o.missing_components()
    if missing:
        sys.exit("missing: " + ", ".join(missing) + " (scripts/install-deps)")
    os.makedirs(args.folder, exist_ok=True)
    office = o.Office(args.build_dir)
    o.CONTACTS[:] = CONTACTS
    driver = None
    try:
        office.start()
        for command in CALLS:
            office.sim_command(command)
            time.sleep(1.2)
        o.wait_for(lambda: len(office.journal()) >= len(CALLS), 20, "the station takes the calls")
        from selenium.webdriver.common.by import By

        for name, (width, height), details in (("navegador-celular.png", (360, 740), False),
                                                ("navegador-desktop.png", (1366, 768), True)):
            driver = o.chromium(width, height)
            o.log_in(driver, office)
            o.wait_for(lambda: len(driver.find_elements(By.CSS_SELECTOR, "#chamadas > li")) >= len(CALLS), 10,
                       "the calls in the page")
            o.wait_for(lambda: driver.execute_script("return document.body.dataset.station") == "online", 10,
                       "the station on the air")
            if details:
                driver.find_element(By.CSS_SELECTOR, '#chamadas > li[data-number="4832221112"]').click()
                o.wait_for(lambda: driver.find_element(By.ID, "detalhes-notas").text.startswith("Pedidos"), 5,
                           "the caller's notes")
            time.sleep(0.3)
            path = os.path.join(args.folder, name)
            o.screenshot(driver, path)
            print(path)
            driver.quit()
            driver = None
        path = os.path.join(args.folder, "navegador-retornos.png")
        callbacks_picture(office, path)
        print(path)
    finally:
        if driver:
            driver.quit()
        office.stop()


if __name__ == "__main__":
    main()
