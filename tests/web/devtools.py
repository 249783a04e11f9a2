"""A small DevTools-protocol client for Debian's headless Chromium, on the standard library
alone: starts the browser, connects to it over a websocket, opens tabs with a session each,
sends commands and collects each tab's events."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time


class DevToolsError(Exception):
    pass


class WebSocket:
    """The client side of RFC 6455, text frames only, as DevTools speaks it."""

    def __init__(self, url, timeout):
        rest = url.split("://", 1)[1]
        address, path = rest.split("/", 1)
        host, port = address.rsplit(":", 1)
        self.sock = socket.create_connection((host, int(port)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {address}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DevToolsError("the browser closed the websocket during its handshake")
            response += chunk
        head, self.pending = response.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise DevToolsError("websocket handshake refused: " + head.decode(errors="replace"))

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])  # a final text frame
        size = len(payload)
        if size < 126:
            header += bytes([0x80 | size])
        elif size < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", size)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", size)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _read(self, count):
        while len(self.pending) < count:
            chunk = self.sock.recv(max(65536, count - len(self.pending)))
            if not chunk:
                raise DevToolsError("the browser closed the websocket")
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def receive(self):
        """The next whole text message."""
        message = b""
        while True:
            first, second = self._read(2)
            opcode = first & 0x0F
            size = second & 0x7F
            if size == 126:
                size = struct.unpack(">H", self._read(2))[0]
            elif size == 127:
                size = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(size)  # the server never masks
            if opcode == 0x8:
                raise DevToolsError("the browser closed the websocket")
            if opcode in (0x0, 0x1):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        self.sock.close()


class Tab:
    """One page of the browser, reached through its own DevTools session."""

    def __init__(self, browser, target_id, session_id):
        self.browser = browser
        self.target_id = target_id
        self.session_id = session_id
        self.events = []
        self.on_event = None  # called with each event of this tab as it arrives

    def send(self, method, **params):
        return self.browser.send(method, _session=self.session_id, **params)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited when it is a promise)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError(f"{expression[:200]}: {text}")
        return result["result"].get("value")

    def screenshot(self, path=None):
        """The page as PNG bytes, also written to path when one is given."""
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])
        if path:
            with open(path, "wb") as file:
                file.write(data)
        return data

    def activate(self):
        self.browser.send("Target.activateTarget", targetId=self.target_id)

    def close(self):
        self.browser.send("Target.closeTarget", targetId=self.target_id)


class Browser:
    """Headless Chromium driven over DevTools: one connection to the browser, a session per tab."""

    FLAGS = ["--headless", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--mute-audio", "--no-default-browser-check",
             # What a desktop Chromium does: sound only after the page has had a gesture.
             "--autoplay-policy=document-user-activation-required",
             # WebGL in software, so that the usual renderer is the one tested.
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader"]

    def __init__(self, executable="chromium", timeout=30):
        found = shutil.which(executable)
        if found is None:
            raise DevToolsError(f"{executable} is missing: run tools/install-deps.sh web-test")
        self.profile = tempfile.mkdtemp(prefix="coopdash-chromium-")
        flags = list(self.FLAGS) + [f"--user-data-dir={self.profile}",
                                    "--remote-debugging-port=0",
                                    "--remote-debugging-address=127.0.0.1"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen([found] + flags + ["about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.next_id = 0
        self.tabs = {}
        try:
            port, path = self._debugging_port(timeout)
            self.socket = WebSocket(f"ws://127.0.0.1:{port}{path}", timeout)
        except Exception:
            self.close()
            raise

    def _debugging_port(self, timeout):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DevToolsError(f"chromium exited at start with status {self.process.returncode}")
            try:
                with open(marker) as file:
                    lines = file.read().split()
                if len(lines) >= 2:
                    return int(lines[0]), lines[1]
            except (OSError, ValueError):
                pass
            time.sleep(0.1)
        raise DevToolsError("chromium did not open its debugging port")

    def new_tab(self, url="about:blank"):
        target = self.send("Target.createTarget", url=url)["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        tab = Tab(self, target, session)
        self.tabs[session] = tab
        return tab

    def send(self, method, _session=None, **params):
        """Sends one command and returns its result; a protocol error raises."""
        self.next_id += 1
        ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if _session:
            message["sessionId"] = _session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.receive())
            if reply.get("id") == ident:
                if "error" in reply:
                    raise DevToolsError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            if "method" in reply:
                tab = self.tabs.get(reply.get("sessionId"))
                if tab is not None:
                    tab.events.append(reply)
                    if tab.on_event:
                        tab.on_event(reply)

    def close(self):
        if getattr(self, "socket", None) is not None:
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
