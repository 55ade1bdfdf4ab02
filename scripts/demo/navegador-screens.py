#!/usr/bin/python3
"""Pictures of the browser desk for the README: the page served by a real Mosquitto, the headless
station on the simulator playing a few calls, a headless Chromium at a phone's 360x740 and a
desktop's 1366x768 (with a caller's details open).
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
    finally:
        if driver:
            driver.quit()
        office.stop()


if __name__ == "__main__":
    main()
