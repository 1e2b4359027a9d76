#!/usr/bin/python3
"""Checks simvisa-server with clients nobody here wrote: Debian's PyVISA-py
(ResourceManager('@py')) and lxi-tools, and PyVISA over the project's own
VISA library on the server's LAN resources.

Usage: real_clients.py socket|vxi11|register <simvisa-server> <libsimvisa.so> <benches folder>
  socket:   raw SCPI sockets on free high ports of 127.0.0.1.
  vxi11:    VXI-11 through a portmapper on port 111; run it in a network
            namespace of its own (in_network_namespace.sh).
  register: the server registers with a system portmapper on port 111 when
            one runs, and starts all the same when none does (namespace too).
Fails with a message on any fault.
"""
import atexit
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

try:
    import pyvisa
except ImportError as error:
    sys.exit("FAIL: pyvisa cannot be imported by %s (%s); install Debian's python3-pyvisa-py"
             % (sys.executable, error))

IDN = "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00"
DELAYED_BENCH = {
    "bench": 1,
    "comment": "the switchbox, its *IDN? answer delayed by 1.5 s once",
    "resources": [{
        "name": "GPIB-VXI0::72::INSTR",
        "instrument": {"kind": "switchbox", "idn": IDN,
                       "cards": [{"number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00"}]},
        "faults": [{"action": "delay", "match": "*IDN?", "ms": 1500, "times": 1}],
    }],
}


def check(what, got, expected):
    if got != expected:
        sys.exit("FAIL: %s: got %r, expected %r" % (what, got, expected))
    print("ok: %s: %r" % (what, got))


class Server:
    """simvisa-server on a bench; its ports from its start-up lines."""

    def __init__(self, program, bench, portmapper):
        arguments = [program, bench, "--socket-port", "0"]
        if portmapper is not None:
            arguments.append("--portmapper" if portmapper else "--portmapper=0")
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, text=True)
        atexit.register(self.process.kill)  # also when a check fails
        self.ports = {}
        for line in self.process.stdout:
            kind, address = line.split()[:2]
            self.ports[kind] = int(address.rsplit(":", 1)[1])
            if kind == ("vxi11-abort" if portmapper is None else "portmapper-udp"):
                break
        if "vxi11" not in self.ports:
            sys.exit("FAIL: simvisa-server did not start: %r" % arguments)

    def stop(self):
        self.process.terminate()
        check("server exit status after SIGTERM", self.process.wait(timeout=10), 0)


def lxi(*arguments):
    # lxi is no code of ours: it runs without the sanitizer runtime.
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    result = subprocess.run(["lxi", "scpi", *arguments], capture_output=True, text=True,
                            timeout=30, env=environment)
    if result.returncode != 0 or result.stderr:
        print("lxi %s: exit %d, %s" % (" ".join(arguments), result.returncode, result.stderr))
    return result.stdout.strip()


def shared_state(first, second):
    # Each client reads its own change back first: a raw socket says
    # nothing when a command is done.
    first.write("ROUT:CLOS (@10005)")
    check("relay closed by one client", first.query("ROUT:CLOS? (@10005)").strip(), "1")
    check("seen by another", second.query("ROUT:CLOS? (@10005)").strip(), "1")
    second.write("ROUT:OPEN (@10005)")
    check("relay opened by the other", second.query("ROUT:CLOS? (@10005)").strip(), "0")
    check("seen by the first", first.query("ROUT:CLOS? (@10005)").strip(), "0")


def delay_hits_one_client(open_slow, open_quick):
    """A delayed answer holds up only the client that waits for it."""
    slow, quick = open_slow(), open_quick()
    slow.timeout = 5000
    finished = []
    thread = threading.Thread(target=lambda: finished.append(slow.query("*IDN?").strip()))
    thread.start()
    time.sleep(0.2)
    check("the other client's answer", quick.query("ROUT:CLOS? (@10005)").strip(), "0")
    check("delayed answer still on its way", finished, [])
    thread.join()
    check("delayed answer", finished, [IDN])
    slow.close()
    quick.close()


def own_library(library, name, lan):
    """PyVISA over the project's VISA library on a LAN resource."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as bench:
        json.dump({"bench": 1, "resources": [], "lan": lan}, bench)
    os.environ["SIMVISA_BENCH"] = bench.name
    try:
        rm = pyvisa.ResourceManager(library)
        check("our library lists the bench's LAN resource", name in rm.list_resources("?*"), True)
        instrument = rm.open_resource(name, read_termination="\n",
                                      resource_pyclass=pyvisa.resources.MessageBasedResource)
        check("our library: *IDN?", instrument.query("*IDN?"), IDN)
        instrument.write("ROUT:CLOS (@10009)")
        check("our library: ROUT:CLOS?", instrument.query("ROUT:CLOS? (@10009)"), "1")
        check("our library: read_stb", instrument.read_stb(), 0)
        check("our library: interface type", instrument.get_visa_attribute(0x3FFF0171), 6)
        instrument.close()
        rm.close()
    finally:
        os.unlink(bench.name)
        del os.environ["SIMVISA_BENCH"]


def socket_mode(program, library, benches):
    server = Server(program, os.path.join(benches, "default.json"), portmapper=False)
    port = server.ports["socket"]
    name = "TCPIP0::127.0.0.1::%d::SOCKET" % port
    rm = pyvisa.ResourceManager("@py")
    opened = lambda: rm.open_resource(name, read_termination="\n", write_termination="\n")
    first, second = opened(), opened()
    check("pyvisa-py SOCKET *IDN?", first.query("*IDN?"), IDN)
    shared_state(first, second)
    first.write("ROUT:CLOS (@99999)")
    check("pyvisa-py SOCKET error queued", first.query("SYST:ERR?"), '-222,"Data out of range"')
    first.close()
    second.close()
    check("lxi raw socket *IDN?", lxi("-r", "-p", str(port), "-a", "127.0.0.1", "*IDN?"), IDN)
    own_library(library, name, [name])
    server.stop()

    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as bench:
        json.dump(DELAYED_BENCH, bench)
    try:
        server = Server(program, bench.name, portmapper=False)
        name = "TCPIP0::127.0.0.1::%d::SOCKET" % server.ports["socket"]
        delay_hits_one_client(opened, opened)
        server.stop()
    finally:
        os.unlink(bench.name)


def vxi11_mode(program, library, benches):
    server = Server(program, os.path.join(benches, "default.json"), portmapper=True)
    check("portmapper on port 111", server.ports.get("portmapper"), 111)
    rm = pyvisa.ResourceManager("@py")
    first = rm.open_resource("TCPIP0::127.0.0.1::inst0::INSTR")
    second = rm.open_resource("TCPIP0::127.0.0.1::gpib0,72::INSTR")
    check("pyvisa-py INSTR *IDN?", first.query("*IDN?").strip(), IDN)
    shared_state(first, second)
    first.write("ROUT:CLOS (@99999)")
    check("pyvisa-py read_stb: error queue bit", first.read_stb() & 0x04, 0x04)
    first.query("SYST:ERR?")
    first.write("*IDN?")
    check("pyvisa-py read_stb: message available", first.read_stb() & 0x10, 0x10)
    first.clear()
    check("pyvisa-py clear drops the answer", first.read_stb() & 0x10, 0)
    first.lock_excl()
    try:
        second.lock_excl()
        sys.exit("FAIL: a second client got the exclusive lock")
    except pyvisa.VisaIOError as error:
        check("second client's exclusive lock", error.error_code,
              pyvisa.constants.StatusCode.error_resource_locked)
    try:
        second.write("ROUT:CLOS (@10001)")
        sys.exit("FAIL: a second client wrote through the lock")
    except pyvisa.VisaIOError as error:
        # PyVISA-py reports every refused write as an I/O error.
        check("second client's write under the lock", error.error_code,
              pyvisa.constants.StatusCode.error_io)
    first.unlock()
    second.write("ROUT:CLOS (@10001)")
    check("after unlock", first.query("ROUT:CLOS? (@10001)").strip(), "1")
    first.close()
    second.close()
    check("lxi VXI-11 *IDN?", lxi("-a", "127.0.0.1", "*IDN?"), IDN)
    own_library(library, "TCPIP0::127.0.0.1::inst0::INSTR", ["TCPIP0::127.0.0.1::inst0::INSTR"])
    server.stop()

    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as bench:
        json.dump(DELAYED_BENCH, bench)
    try:
        server = Server(program, bench.name, portmapper=True)
        opened = lambda: rm.open_resource("TCPIP0::127.0.0.1::inst0::INSTR")
        delay_hits_one_client(opened, opened)
        server.stop()
    finally:
        os.unlink(bench.name)


class SystemPortmapper:
    """Stands in for the system's portmapper on port 111: notes each SET and
    UNSET call (program, version, protocol, port) and agrees to it."""

    def __init__(self):
        self.calls = []
        self.listener = socket.create_server(("127.0.0.1", 111))
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            with connection:
                header = connection.recv(4, socket.MSG_WAITALL)
                length = struct.unpack(">I", header)[0] & 0x7FFFFFFF
                call = connection.recv(length, socket.MSG_WAITALL)
                xid, _, _, program, version, procedure = struct.unpack(">6I", call[:24])
                mapping = struct.unpack(">4I", call[40:56])
                self.calls.append((procedure, program, version) + mapping)
                reply = struct.pack(">7I", xid, 1, 0, 0, 0, 0, 1)
                connection.sendall(struct.pack(">I", 0x80000000 | len(reply)) + reply)


def register_mode(program, library, benches):
    bench = os.path.join(benches, "default.json")
    server = Server(program, bench, portmapper=None)
    print("ok: starts with no portmapper running")
    server.stop()
    portmapper = SystemPortmapper()
    server = Server(program, bench, portmapper=None)
    core = (0x0607AF, 1, 6, server.ports["vxi11"])
    check("registered with the system portmapper", portmapper.calls, [(1, 100000, 2) + core])
    server.stop()
    check("registration withdrawn at the end", portmapper.calls[1:], [(2, 100000, 2) + core])


if __name__ == "__main__":
    modes = {"socket": socket_mode, "vxi11": vxi11_mode, "register": register_mode}
    if len(sys.argv) != 5 or sys.argv[1] not in modes:
        sys.exit("usage: real_clients.py socket|vxi11|register <simvisa-server> <libsimvisa.so>"
                 " <benches>")
    modes[sys.argv[1]](*sys.argv[2:])
    print("ok: all cases")
