#!/usr/bin/python3
"""The browser desk under load, for BM_BrowserDesk: N calls from the device simulator through the
headless station and a real Mosquitto to the page in a headless Chromium, timed from the moment
each call's frame is sent to the moment its row is in the page. Calls are sent 10 ms apart (far
more than an office's phones make). Prints one JSON line: p50_ms, p99_ms, lost, seconds.
    bench/browser_desk.py --build-dir build --calls 1000"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import office as o  # noqa: E402

# Each new row's time on the browser's wall clock, by its number.
OBSERVE = """
window.benchShown = {};
new MutationObserver((changes) => {
  const at = performance.timeOrigin + performance.now();
  for (const change of changes)
    for (const node of change.addedNodes)
      if (node.dataset && node.dataset.number && !(node.dataset.number in window.benchShown))
        window.benchShown[node.dataset.number] = at;
}).observe(document.getElementById("chamadas"), {childList: true});
"""


def percentile(values, p):
    if not values:
        return 0.0
    values = sorted(values)
    return values[min(len(values) - 1, int(p * (len(values) - 1) + 0.5))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--calls", type=int, default=1000)
    parser.add_argument("--interval-ms", type=float, default=10.0)
    args = parser.parse_args()
    missing = o.missing_components()
    if missing:
        print(json.dumps({"error": "missing: " + ", ".join(missing)}))
        sys.exit(1)
    office = o.Office(args.build_dir)
    driver = None
    started = time.monotonic()
    try:
        office.start()
        driver = o.chromium()
        o.log_in(driver, office)
        o.wait_for(lambda: driver.execute_script("return document.body.dataset.station") == "online", 10,
                   "the station on the air")
        driver.execute_script(OBSERVE)
        sent = {}
        next_at = time.monotonic()
        for i in range(args.calls):
            number = "11%08d" % i
            # The frame goes out as soon as the simulator reads the line.
            office.sim_command("raw A23%sE" % number)
            sent[number] = time.time() * 1000
            next_at += args.interval_ms / 1000
            delay = next_at - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        shown = {}
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            shown = driver.execute_script("return window.benchShown")
            if len(shown) >= args.calls:
                break
            time.sleep(0.2)
        latencies = [shown[n] - t for n, t in sent.items() if n in shown]
        print(json.dumps({"p50_ms": percentile(latencies, 0.5), "p99_ms": percentile(latencies, 0.99),
                          "lost": args.calls - len(latencies), "seconds": time.monotonic() - started}))
    finally:
        if driver:
            driver.quit()
        office.stop()


if __name__ == "__main__":
    main()
