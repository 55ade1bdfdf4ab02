"""Real duvcid desks of the office, read and driven from outside as a user would: through the
accessibility bus (AT-SPI). A private desktop holds them: an X server (Xvfb) on a free display with
the openbox window manager, a session D-Bus and the accessibility bus on it, all in a temporary
folder and ended with the test. Each desk is a copy of the program in a program folder of its own,
with its own settings (the Desk role, its desk name, the office's broker).

The accessibility side is pyatspi (python3-pyatspi). It must be imported only after the desktop
is up (it reads the session bus's address once): `Desktop.start()` does that and hands it back."""
import ctypes
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import warnings

from office import STATION, wait_for

XVFB = "/usr/bin/Xvfb"
OPENBOX = "/usr/bin/openbox"
XPROP = "/usr/bin/xprop"
XDOTOOL = "/usr/bin/xdotool"
DBUS_DAEMON = "/usr/bin/dbus-daemon"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"

# The program's settings key for the name a desk signs its requests with ("Rede do escritório").
DESK_NAME_KEY = "NomeMesa"


def missing_components():
    """What this machine lacks to run desks on a private desktop with the accessibility bus."""
    missing = [p for p in (XVFB, OPENBOX, XPROP, XDOTOOL, DBUS_DAEMON, BUS_LAUNCHER, REGISTRY)
               if not os.access(p, os.X_OK)]
    # Looked up, not imported: pyatspi takes the session's buses as they are when it is imported.
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        if importlib.util.find_spec("pyatspi") is None:
            raise ImportError("pyatspi")
    except (ImportError, ValueError):
        missing.append("python3-pyatspi")
    return missing


def _die_with_parent():
    # The helpers end with the test, also when it is killed (a timeout).
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _end(process, wait=5):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(wait)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(wait)


class Desktop:
    """Xvfb + openbox + a session bus + the accessibility bus, for the desks' windows."""

    def __init__(self, folder):
        self.dir = os.path.join(folder, "desktop")
        os.makedirs(self.dir, exist_ok=True)
        self.processes = []
        self.display = None
        self.bus = None

    def _spawn(self, args, env=None, stdout=subprocess.DEVNULL):
        log = open(os.path.join(self.dir, os.path.basename(args[0]) + ".log"), "ab")
        p = subprocess.Popen(args, env=env, stdout=stdout, stderr=log, stdin=subprocess.DEVNULL,
                             preexec_fn=_die_with_parent)
        log.close()
        self.processes.append(p)
        return p

    def env(self, extra=None):
        env = dict(os.environ, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus,
                   XDG_RUNTIME_DIR=os.path.join(self.dir, "run"),
                   # Qt offers its widgets on the accessibility bus even without a screen reader.
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb")
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update(extra or {})
        return {k: v for k, v in env.items() if v is not None}

    def start(self):
        """Starts the desktop and returns pyatspi, connected to its accessibility bus."""
        os.makedirs(os.path.join(self.dir, "run"), mode=0o700, exist_ok=True)
        x = self._spawn([XVFB, "-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                        stdout=subprocess.PIPE)
        number = x.stdout.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()
        # The bus starts what a client asks for by name (the session's own accessibility launcher
        # among them) with its environment: this desktop's.
        bus = self._spawn([DBUS_DAEMON, "--session", "--nofork", "--print-address=1",
                           "--address=unix:dir=" + self.dir], env=self.env(), stdout=subprocess.PIPE)
        self.bus = bus.stdout.readline().decode().strip()
        if not self.bus:
            raise RuntimeError("the session bus did not start")
        # The launcher owns org.a11y.Bus on the session bus and starts the accessibility bus with
        # its registry; Qt and pyatspi both ask it for that bus's address.
        self._spawn([BUS_LAUNCHER, "--launch-immediately"], env=self.env())
        # Asked for the address before the launcher holds its name, the bus would start another.
        wait_for(self._launcher_up, 10, "the accessibility bus is up", poll=0.05)
        # openbox is ready once it holds the window manager's check window. One that ended while
        # starting (seen on a loaded machine) is started again.
        for attempt in range(3):
            wm = self._spawn([OPENBOX], env=self.env())
            wait_for(lambda: wm.poll() is not None or "window id" in self._xprop(), 10, "openbox takes the display",
                     poll=0.05)
            if wm.poll() is None:
                break
        else:
            with open(os.path.join(self.dir, "openbox.log"), errors="replace") as f:
                raise RuntimeError("openbox ended at start: " + f.read()[-500:])
        os.environ.update(DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        # pyatspi calls the names libatspi keeps for older clients (set here, as a test runner
        # sets its own filters when it starts).
        warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi(\..*)?$")
        warnings.filterwarnings("ignore", category=ImportWarning, message="DynamicImporter")
        import pyatspi
        return pyatspi

    def _launcher_up(self):
        out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                             env=self.env(), capture_output=True, text=True, timeout=5)
        return "true" in out.stdout and self.a11y_address()

    def a11y_address(self):
        out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                             env=self.env(), capture_output=True, text=True, timeout=5)
        return out.stdout.strip() if out.returncode == 0 else ""

    def _xprop(self):
        out = subprocess.run([XPROP, "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(), capture_output=True,
                             text=True, timeout=5)
        return out.stdout

    def activate(self, pid, title):
        """Brings the process's window of this title to the front, as a click on its title bar
        would: the mouse and the keyboard reach the window in front. (--all: the pid and the
        name both; xdotool takes either by default.)"""
        pattern = "^" + re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", title) + "$"
        subprocess.run([XDOTOOL, "search", "--sync", "--all", "--onlyvisible", "--pid", str(pid), "--name", pattern,
                        "windowactivate", "--sync"], env=self.env(), capture_output=True, timeout=15)

    def screenshot(self, path):
        """The whole screen as a PNG (ImageMagick's import), to look at after a failure."""
        subprocess.run(["import", "-window", "root", path], env=self.env(), capture_output=True, timeout=20)

    def stop(self):
        for p in reversed(self.processes):
            _end(p)
            if p.stdout:
                p.stdout.close()
        self.processes = []


class Desk:
    """A duvcid desk: the program copied into a program folder of its own, the Desk role, a desk
    name, the office's broker as the user "mesa" (the desks' user), and its own XDG folders."""

    def __init__(self, office, desktop, name, user="mesa"):
        self.office = office
        self.desktop = desktop
        self.name = name
        self.root = os.path.join(office.dir, "mesa-" + name.lower())
        self.app = os.path.join(self.root, "app")
        self.process = None
        self._out = None
        config = os.path.join(self.root, "config", "DuvCid")
        os.makedirs(self.app)
        os.makedirs(config)
        shutil.copy2(os.path.join(office.build, "duvcid"), os.path.join(self.app, "duvcid"))
        with open(os.path.join(config, "DuvCid.conf"), "w") as f:
            f.write("[Rede]\nPapel=mesa\nBroker=127.0.0.1\nPorta=%d\nUsuario=%s\nSenha=%s\nEstacao=%s\n%s=%s\n"
                    % (office.port, user, office.passwords[user], STATION, DESK_NAME_KEY, name))

    def start(self):
        self._out = open(os.path.join(self.root, "duvcid.out"), "ab")
        self.process = subprocess.Popen(
            [os.path.join(self.app, "duvcid")], cwd=self.app, stdin=subprocess.DEVNULL, stdout=self._out,
            stderr=subprocess.STDOUT, preexec_fn=_die_with_parent,
            env=self.desktop.env({"XDG_CONFIG_HOME": os.path.join(self.root, "config"),
                                  "XDG_DATA_HOME": os.path.join(self.root, "data")}))

    def stop(self):
        """Ends the desk as the session does (SIGTERM): it saves and closes cleanly."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        self.process = None
        if self._out:
            self._out.close()
            self._out = None

    def output(self):
        try:
            with open(os.path.join(self.root, "duvcid.out"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""


class Reader:
    """Finds and reads a program's windows on the accessibility bus, and acts on them."""

    def __init__(self, pyatspi, desktop):
        self.a = pyatspi
        from gi.repository import Atspi, Gio, GLib
        self.Atspi = Atspi
        self.GLib = GLib
        self.desktop = desktop
        self.context = GLib.MainContext.default()
        # Actions are sent on a connection of our own and not awaited: an action that opens a
        # modal dialog answers only once the dialog is closed.
        self.actions = Gio.DBusConnection.new_for_address_sync(
            desktop.a11y_address(), Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        # Popup menus are no window of their application on the bus: they are found as a user's
        # screen reader finds them, by the event of their showing.
        self.popups = []
        self.listener = Atspi.EventListener.new(self._showing)
        self.listener.register("object:state-changed:showing")

    def _showing(self, event):
        try:
            if event.detail1 and event.source.getRole() == self.a.ROLE_POPUP_MENU:
                self.popups.append(event.source)
        except Exception:
            pass

    def pump(self):
        """Takes in the events the programs sent (they keep the client's view of them current)."""
        while self.context.iteration(False):
            pass

    # --- finding ------------------------------------------------------------------------

    def application(self, pid, timeout=20):
        """The accessible application of the process, once it is on the bus."""
        def find():
            desktop = self.a.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == pid:
                        return app
                except Exception:
                    continue
            return None
        return wait_for(find, timeout, "the program (pid %d) on the accessibility bus" % pid, poll=0.1)

    def fresh(self, node):
        # Qt sends changes as events, taken in here; what is cached of the node is read again
        # all the same, as a missed event would leave it stale.
        self.pump()
        try:
            node.clear_cache()
        except Exception:
            pass
        return node

    def children(self, node):
        self.fresh(node)
        out = []
        for i in range(node.childCount):
            try:
                c = node.getChildAtIndex(i)
            except Exception:
                continue
            if c is not None:
                out.append(c)
        return out

    def walk(self, node, depth=40):
        """Every node under this one, depth first (the node itself first)."""
        yield node
        if depth == 0:
            return
        try:
            role = node.getRole()
        except Exception:
            return
        # A table's cells are read through its table interface, not as children: a long list
        # would make each walk slow.
        if role in (self.a.ROLE_TABLE, self.a.ROLE_TREE_TABLE):
            return
        for c in self.children(node):
            yield from self.walk(c, depth - 1)

    def find(self, root, role=None, name=None, where=None):
        """All nodes under root of this role (pyatspi ROLE_*) and name (text or a test)."""
        found = []
        for n in self.walk(root):
            try:
                if role is not None and n.getRole() != role:
                    continue
                if name is not None and not (name(n.name) if callable(name) else n.name == name):
                    continue
                if where is not None and not where(n):
                    continue
            except Exception:
                continue
            found.append(n)
        return found

    def window(self, app, title, timeout=10):
        """The top-level window of the application with this title (a frame or a dialog)."""
        def find():
            for w in self.children(app):
                try:
                    if w.name == title and self.showing(w):
                        return w
                except Exception:
                    continue
            return None
        return wait_for(find, timeout, "the window \"%s\"" % title, poll=0.1)

    def windows(self, app):
        return [(w.name, w.getRoleName()) for w in self.children(app)]

    def main_window(self, app, timeout=20):
        """The main window: the application's frame with the menu bar."""
        def find():
            for w in self.children(app):
                try:
                    if w.getRole() == self.a.ROLE_FRAME and self.find(w, role=self.a.ROLE_MENU_BAR):
                        return w
                except Exception:
                    continue
            return None
        return wait_for(find, timeout, "the main window", poll=0.1)

    # --- reading ------------------------------------------------------------------------

    def table(self, root, name=None, headers=None):
        """The table under root with this accessible name, or whose column headers include all of
        `headers`."""
        for t in self.find(root, role=self.a.ROLE_TABLE):
            if name is not None and t.name != name:
                continue
            if headers is not None and not set(headers) <= set(self.headers(t)):
                continue
            return t
        return None

    def headers(self, table):
        t = self.fresh(table).queryTable()
        out = []
        for c in range(t.nColumns):
            h = t.getColumnHeader(c)
            out.append(h.name if h is not None else t.getColumnDescription(c))
        return out

    def rows(self, table):
        """The table's cells as text, row by row (a list of dicts by column header)."""
        heads = self.headers(table)
        t = self.fresh(table).queryTable()
        rows = []
        for r in range(t.nRows):
            row = {}
            for c, head in enumerate(heads):
                cell = t.getAccessibleAt(r, c)
                row[head] = self.cell_text(cell) if cell is not None else ""
            rows.append(row)
        return rows

    def cell_text(self, cell):
        self.fresh(cell)
        try:
            text = cell.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            return cell.name or ""
        except Exception:
            return cell.name or ""

    def text_of(self, node):
        self.fresh(node)
        try:
            text = node.queryText()
            value = text.getText(0, text.characterCount)
            if value:
                return value
        except Exception:
            pass
        return node.name or ""

    def labels(self, root):
        return [self.text_of(n) for n in self.find(root, role=self.a.ROLE_LABEL)]

    # --- acting -------------------------------------------------------------------------

    def act(self, node, names=("press", "click", "activate", "toggle")):
        """Does the node's own action, as assistive technology would (a button's "Press")."""
        action = self.fresh(node).queryAction()
        have = [action.getName(i) for i in range(action.nActions)]
        for wanted in names:
            for i, n in enumerate(have):
                # Qt names them "Press", "ShowMenu", "Toggle"; other toolkits "click", "show menu".
                if n.lower().replace(" ", "") == wanted.replace(" ", ""):
                    self.actions.call(node.app.bus_name if node.app else node.get_application().bus_name,
                                      node.path, "org.a11y.atspi.Action", "DoAction",
                                      self.GLib.Variant("(i)", (i,)), None, 0, -1, None, None, None)
                    self.actions.flush_sync(None)
                    return n
        raise RuntimeError("%s \"%s\" has no action among %s (it has %s)"
                           % (node.getRoleName(), node.name, names, have))

    def press(self, root, text, timeout=10):
        """Presses the button of this text (mnemonics' & are not part of an accessible name)."""
        button = wait_for(lambda: next(iter(self.find(root, role=self.a.ROLE_PUSH_BUTTON, name=text,
                                                      where=lambda n: self.showing(n))), None),
                          timeout, "the button \"%s\"" % text, poll=0.1)
        self.act(button)

    def click(self, node, button=1):
        """A mouse click in the middle of the node, through the X server as a user's mouse."""
        box = self.fresh(node).queryComponent().getExtents(self.a.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise RuntimeError("%s \"%s\" is not on the screen" % (node.getRoleName(), node.name))
        # xdotool, on this desktop's display by its environment.
        subprocess.run([XDOTOOL, "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                        "click", str(button)], env=self.desktop.env(), check=True, capture_output=True, timeout=10)

    def showing(self, node):
        try:
            return node.getState().contains(self.a.STATE_SHOWING)
        except Exception:
            return False

    def menu(self, window, *path):
        """Triggers a menu entry: the top-level entry of the menu bar, then the entries under it."""
        bar = self.find(window, role=self.a.ROLE_MENU_BAR)[0]
        node = bar
        for i, step in enumerate(path):
            def find_step(node=node):
                for c in self.find(node, name=lambda n: n.replace("&", "") == step):
                    if c is not node and c.getRole() in (self.a.ROLE_MENU_ITEM, self.a.ROLE_MENU):
                        return c
                return None
            node = wait_for(find_step, 5, "the menu entry \"%s\"" % step, poll=0.1)
            self.act(node, ("click", "press", "activate", "show menu", "toggle") if i + 1 == len(path)
                     else ("show menu", "click", "press"))
        return node

    def popup(self, timeout=5):
        """The popup menu shown last (a context menu), once it shows."""
        def find():
            self.pump()
            return next((m for m in reversed(self.popups) if self.showing(m)), None)
        return wait_for(find, timeout, "a popup menu", poll=0.05)

    def choose(self, menu, text):
        """Triggers the entry of this text in a popup menu."""
        entry = next((i for i in self.children(menu) if i.name.replace("&", "") == text), None)
        if entry is None:
            raise RuntimeError("no entry \"%s\" in the menu: %s" % (text, [i.name for i in self.children(menu)]))
        self.act(entry)

    def field(self, root, name):
        """The one shown text field of this accessible name under root."""
        def editable(n):
            try:
                n.queryEditableText()
                return self.showing(n)
            except NotImplementedError:
                return False
        found = self.find(root, name=name, where=editable)
        if len(found) != 1:
            raise RuntimeError("%d text fields named \"%s\"" % (len(found), name))
        return found[0]

    def set_text(self, field, value):
        """Types into a line edit by its editable text interface."""
        editable = self.fresh(field).queryEditableText()
        editable.setTextContents(value)

