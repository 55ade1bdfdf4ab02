"""An office on this machine for the browser desk: a real Mosquitto broker serving the page on its
WebSocket listener (http_dir), the headless station duvcid-estacao on the device simulator cidsim,
and a real Chromium driven through WebDriver. Everything listens on 127.0.0.1 only, on free ports,
with its files in a temporary folder removed at the end. Used by the tests, the screenshots and
the benchmark."""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

MOSQUITTO = "/usr/sbin/mosquitto"
MOSQUITTO_PASSWD = "/usr/bin/mosquitto_passwd"
MOSQUITTO_PUB = "/usr/bin/mosquitto_pub"
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

STATION = "Recepcao"
INSTALLATION = "4b1d9e0c7a2f5d31"
PREFIX = "duvcid/" + STATION

# Users drawn for each run: the station writes under the prefix, a desk reads and writes only its
# own requests, a test user may write anything (to play a bad publisher). The browser's user as
# docs/navegador.md has it: it reads the station's topics, the callback list and only its own
# answers, and writes only its own requests (patterns hold for every user).
ACL = """user estacao
topic readwrite duvcid/#
topic readwrite homeassistant/#
user mesa
topic read duvcid/#
pattern write duvcid/+/catchup/%c/request
pattern write duvcid/+/details/%c/request
pattern write duvcid/+/callbacks/%c/request
user teste
topic readwrite #
user navegador
topic read duvcid/+/station
topic read duvcid/+/status
topic read duvcid/+/lines/+
topic read duvcid/+/calls
topic read duvcid/+/callbacks/items/+
pattern read duvcid/+/catchup/%c/calls
pattern read duvcid/+/details/%c/answer
pattern read duvcid/+/callbacks/%c/answer
"""

WIDTHS = [60, 40, 60, 30, 30, 4, 15, 30, 25, 45, 45, 45, 45, 15, 15, 15, 15, 15, 15, 500]
OBS = 19
# The station's phone book: phone.dat records and the number index next to it.
CONTACTS = [
    {0: "Padaria Pão Quente", 1: "Sr. João", 4: "São Paulo", 5: "SP", 13: "1133334444",
     OBS: "Entregar pães às 8h\r\nPortão azul"},
    {0: "Oficina Mecânica Ribeiro", 4: "Rio de Janeiro", 5: "RJ", 13: "2199998888"},
]


def missing_components():
    """What this machine lacks to run the office with a browser (scripts/install-deps)."""
    missing = [p for p in (MOSQUITTO, MOSQUITTO_PASSWD, MOSQUITTO_PUB, CHROMIUM, CHROMEDRIVER)
               if not os.access(p, os.X_OK)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append("python3-selenium")
    return missing


def run_tests(set_build_dir, more_missing=()):
    """A browser test file's main: --build-dir goes to set_build_dir, then its unittest cases run.
    Without a component (those above, more_missing, the page in the build folder) it exits 77
    (skipped), or 1 when CI is set."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build")
    args, rest = parser.parse_known_args()
    set_build_dir(args.build_dir)
    missing = missing_components() + list(more_missing)
    if not os.path.exists(os.path.join(args.build_dir, "web", "desk", "mqtt.min.js")):
        missing.append("the page in the build folder (the duvcid_web target)")
    if missing:
        print("missing: " + ", ".join(missing) + " (scripts/install-deps)")
        sys.exit(1 if os.environ.get("CI") else 77)
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest, verbosity=2)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def port_answers(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def wait_for(condition, timeout, what, poll=0.02):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("not in %.1f s: %s" % (timeout, what))
        time.sleep(poll)


def write_phone_book(folder, contacts=CONTACTS):
    def field(text, width):
        return text.encode("cp1252")[:width].ljust(width, b" ")

    with open(os.path.join(folder, "phone.dat"), "wb") as f:
        for c in contacts:
            f.write(b"".join(field(c.get(i, ""), w) for i, w in enumerate(WIDTHS)))
    with open(os.path.join(folder, "index.tmp"), "wb") as f:
        for n, c in enumerate(contacts, start=1):
            phones = b"".join(c.get(k, "").strip().encode("cp1252")[-8:].ljust(15, b" ")
                              for k in range(13, 19))
            f.write(phones + field(c.get(0, "").strip(), 60) + n.to_bytes(4, "little", signed=True))


class Office:
    def __init__(self, build_dir):
        self.build = os.path.abspath(build_dir)
        self.web = os.path.join(self.build, "web", "desk")
        self.dir = tempfile.mkdtemp(prefix="duvcid-navegador-")
        self.passwords = {u: os.urandom(9).hex() for u in ("estacao", "mesa", "teste", "navegador")}
        self.port = free_port()
        self.ws_port = free_port()
        self.broker = None
        self.sim = None
        self.station = None
        self.app = os.path.join(self.dir, "estacao")

    # --- the broker ---------------------------------------------------------------------

    def start_broker(self):
        broker_dir = os.path.join(self.dir, "broker")
        conf = os.path.join(broker_dir, "mosquitto.conf")
        if not os.path.exists(conf):
            os.makedirs(broker_dir)
            passwd = os.path.join(broker_dir, "passwd")
            open(passwd, "w").close()
            for user, password in self.passwords.items():
                subprocess.run([MOSQUITTO_PASSWD, "-b", passwd, user, password], check=True)
            with open(os.path.join(broker_dir, "acl"), "w") as f:
                f.write(ACL)
            with open(conf, "w") as f:
                f.write("\n".join([
                    # Run as root, Mosquitto would switch to its own user, who cannot read here.
                    "user " + ("root" if os.geteuid() == 0 else os.environ.get("USER", "root")),
                    "allow_anonymous false",
                    "password_file " + passwd,
                    "acl_file " + os.path.join(broker_dir, "acl"),
                    "log_dest file " + os.path.join(broker_dir, "mosquitto.log"),
                    "log_type all",
                    "listener %d 127.0.0.1" % self.port,
                    # The page and its MQTT over WebSocket on one port.
                    "listener %d 127.0.0.1" % self.ws_port,
                    "protocol websockets",
                    "http_dir " + self.web,
                    "max_queued_messages 0",
                    "",
                ]))
        self.broker = subprocess.Popen([MOSQUITTO, "-c", conf], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        wait_for(lambda: port_answers(self.port) and port_answers(self.ws_port), 10, "the broker listens")

    def stop_broker(self):
        if self.broker and self.broker.poll() is None:
            self.broker.terminate()
            self.broker.wait(10)
        self.broker = None

    def broker_log(self):
        try:
            with open(os.path.join(self.dir, "broker", "mosquitto.log"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def page_url(self, station=STATION):
        return "http://127.0.0.1:%d/index.html?estacao=%s" % (self.ws_port, station)

    def publish(self, topic, payload, retain=False, user="teste", client_id=None):
        """Publishes as the test user (a client that may write anything), or as another user."""
        args = [MOSQUITTO_PUB, "-h", "127.0.0.1", "-p", str(self.port), "-u", user,
                "-P", self.passwords[user], "-q", "1", "-t", topic, "-m", payload]
        if retain:
            args.append("-r")
        if client_id:
            args += ["-i", client_id]
        subprocess.run(args, check=True, timeout=10)

    # --- the station --------------------------------------------------------------------

    def start_simulator(self):
        self.sim = subprocess.Popen(
            [os.path.join(self.build, "cidsim"), "--link", os.path.join(self.dir, "tty"),
             "--log", os.path.join(self.dir, "cidsim.log")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.sim.stdout.readline()  # the terminal's path: it is up

    def sim_command(self, command):
        self.sim.stdin.write(command.encode() + b"\n")
        self.sim.stdin.flush()

    def start_station(self):
        config = os.path.join(self.dir, "config", "DuvCid")
        if not os.path.exists(self.app):
            os.makedirs(self.app)
            os.makedirs(config)
            write_phone_book(self.app)
            with open(os.path.join(config, "DuvCid.conf"), "w") as f:
                f.write("[Properties]\nCom1=%s\n\n[Rede]\nPapel=estacao\nBroker=127.0.0.1\nPorta=%d\n"
                        "Usuario=estacao\nSenha=%s\nEstacao=%s\nInstalacao=%s\n"
                        % (os.path.join(self.dir, "tty"), self.port, self.passwords["estacao"], STATION,
                           INSTALLATION))
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                   XDG_DATA_HOME=os.path.join(self.dir, "data"))
        self.station_out = open(os.path.join(self.dir, "estacao.out"), "ab")
        self.station = subprocess.Popen([os.path.join(self.build, "duvcid-estacao"), "--dir", self.app],
                                        env=env, stdout=self.station_out, stderr=subprocess.STDOUT)
        wait_for(lambda: "Broker: conectado" in self.station_output(), 20, "the station connects")
        # The device's clock was set: the station reads the device.
        wait_for(lambda: self.sim_received() >= 13, 10, "the station talks to the device")

    def stop_station(self):
        if self.station and self.station.poll() is None:
            self.station.send_signal(signal.SIGTERM)
            self.station.wait(20)
        self.station = None
        if getattr(self, "station_out", None):
            self.station_out.close()
            self.station_out = None

    def station_output(self):
        try:
            with open(os.path.join(self.dir, "estacao.out"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def sim_received(self):
        try:
            with open(os.path.join(self.dir, "cidsim.log")) as f:
                return sum(1 for line in f if " rx " in line)
        except OSError:
            return 0

    def journal(self):
        """The call messages of the station's journal, oldest first."""
        try:
            with open(os.path.join(self.app, "journal.txt"), encoding="utf-8") as f:
                return [json.loads(line.rstrip("\n").split("\t", 3)[3]) for line in f if line.endswith("\n")]
        except OSError:
            return []

    def start(self):
        self.start_broker()
        self.start_simulator()
        self.start_station()

    def stop(self):
        self.stop_station()
        if self.sim and self.sim.poll() is None:
            self.sim.terminate()
            self.sim.wait(5)
        if self.sim:
            self.sim.stdin.close()
            self.sim.stdout.close()
        self.stop_broker()
        shutil.rmtree(self.dir, ignore_errors=True)


def chromium(width=1366, height=768):
    """A headless Chromium through its WebDriver, its window of the given size."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--lang=pt-BR", "--window-size=%d,%d" % (width, height),
                # A desk's tab stays in front all day: no throttling as for a tab in the background.
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.duvcid_size = (width, height)
    fit(driver)
    return driver


def fit(driver):
    """The page's own viewport at the driver's size, as a phone or a desktop screen has it (a
    headless window's size includes the browser's frame, and is 500 wide at least). Per tab."""
    width, height = driver.duvcid_size
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})


def screenshot(driver, path):
    """The page's viewport as the device metrics above set it, as a PNG file."""
    import base64

    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def log_in(driver, office, user="mesa", password=None, desk_name=None):
    """Opens the page in a fresh session and logs in; returns at once (the login may fail). A desk
    name replaces the one the browser kept."""
    from selenium.webdriver.common.by import By

    # A new tab has a session storage of its own: no login kept from an earlier page.
    old = driver.window_handles
    driver.switch_to.new_window("tab")
    fresh = driver.current_window_handle
    for handle in old:
        driver.switch_to.window(handle)
        driver.close()
    driver.switch_to.window(fresh)
    fit(driver)
    driver.get(office.page_url())
    driver.find_element(By.ID, "usuario").send_keys(user)
    driver.find_element(By.ID, "senha").send_keys(office.passwords[user] if password is None else password)
    if desk_name is not None:
        field = driver.find_element(By.ID, "nome-mesa")
        field.clear()
        field.send_keys(desk_name)
    driver.find_element(By.ID, "botao-entrar").click()
