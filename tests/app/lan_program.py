#!/usr/bin/python3
"""The real program on a LAN switchbox: sfp (offscreen) against simvisa-server
on free high ports of 127.0.0.1, once over a VXI-11 INSTR resource (the
server answers the portmapper itself, on a free port the client's bench names)
and once over the raw SOCKET resource.

Each run goes live (its driver session identifies the switchbox and scans its
cards over the network), turns continuous update on through its menu command
(SFP_AUTOMATION), and then a PyVISA-py client (Debian's python3-pyvisa-py,
ResourceManager('@py')) closes a relay over the server's socket: the program's
own VISA trace must show a refresh tick reading it closed.

Usage: lan_program.py <sfp> <simvisa-server> <libsimvisa.so> <benches folder>
Fails with a message on any fault.
"""
import atexit
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import pyvisa
except ImportError as error:
    sys.exit("FAIL: pyvisa cannot be imported by %s (%s); install Debian's python3-pyvisa-py"
             % (sys.executable, error))

CONTINUOUS_UPDATE = 32773
RELAY = 9          # channel 9 of card 1: relay number 10009
WAIT_SECONDS = 20  # at most, for each thing the program is to do


def fail(message, trace=None, output=None):
    if output:
        print("--- program output:\n" + output, file=sys.stderr)
    if trace:
        print("--- trace (last lines):\n" + "\n".join(trace.splitlines()[-30:]), file=sys.stderr)
    sys.exit("FAIL: " + message)


class Server:
    """simvisa-server on a bench, free ports; its ports from its start-up lines."""

    def __init__(self, program, bench):
        arguments = [program, bench, "--socket-port", "0", "--portmapper=0"]
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, text=True)
        atexit.register(self.process.kill)
        self.ports = {}
        for line in self.process.stdout:
            kind, address = line.split()[:2]
            self.ports[kind] = int(address.rsplit(":", 1)[1])
            if kind == "portmapper-udp":
                break
        if "socket" not in self.ports or "portmapper" not in self.ports:
            fail("simvisa-server did not start: %r" % arguments)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def quoted(detail):
    """The data of a traced viWrite or viRead, escapes undone."""
    match = re.match(r'"((?:[^"\\]|\\.)*)"', detail)
    return match.group(1).encode("latin-1").decode("unicode_escape") if match else ""


def closed_list_reads(trace):
    """The answers to the program's reads of channels 0 onwards of card 1, in order."""
    reads, asked = [], False
    for line in trace.splitlines():
        fields = line.split(" ", 4)
        if len(fields) < 5:
            continue
        if fields[1] == "viWrite":
            asked = quoted(fields[4]).startswith("ROUT:CLOS? (@1(0000:")
        elif fields[1] == "viRead" and asked:
            reads.append(quoted(fields[4]).strip())
            asked = False
    return reads


def wait_for(condition, seconds=WAIT_SECONDS):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def run_panel(sfp, library, resource, lan_entry, socket_name, work):
    bench = os.path.join(work, "client.json")
    with open(bench, "w") as file:
        json.dump({"bench": 1, "resources": [], "lan": [lan_entry]}, file)
    trace_path = os.path.join(work, "trace.log")
    if os.path.exists(trace_path):
        os.unlink(trace_path)
    runtime = tempfile.mkdtemp(dir=work)
    os.chmod(runtime, 0o700)
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime,
                       SFP_VISA_LIBRARY=library, SIMVISA_BENCH=bench, SIMVISA_LOG=trace_path,
                       SFP_AUTOMATION=str(CONTINUOUS_UPDATE))
    environment.pop("SFP_DRIVER_LIBRARY", None)
    output_path = os.path.join(work, "output")
    with open(output_path, "w") as output:
        program = subprocess.Popen([sfp, "/a", resource], env=environment, stdout=output,
                                   stderr=subprocess.STDOUT, cwd=work)
    atexit.register(program.kill)

    def trace():
        try:
            with open(trace_path, encoding="latin-1") as file:
                return file.read()
        except FileNotFoundError:
            return ""

    def output_text():
        with open(output_path) as file:
            return file.read()

    # Live: the driver session prepared the switchbox and read the card's relays, over the network.
    if not wait_for(lambda: '"*CLS\\n"' in trace() and closed_list_reads(trace())):
        fail("%s: the program did not go live (no *CLS and no relay read)" % resource,
             trace(), output_text())
    lan_lines = [line for line in trace().splitlines() if resource.upper() in line.upper()]
    if not any(" viOpen " in line for line in lan_lines):
        fail("%s: the program did not open the LAN resource" % resource, trace())
    # Continuous update on: the ticks read again and again.
    reads = len(closed_list_reads(trace()))
    if not wait_for(lambda: len(closed_list_reads(trace())) >= reads + 3):
        fail("%s: continuous update did not read the relays every tick" % resource,
             trace(), output_text())
    if any(read[2 * RELAY] == "1" for read in closed_list_reads(trace())):
        fail("%s: relay %d closed before the client closed it" % (resource, RELAY), trace())

    # Another client closes a relay on the server.
    rm = pyvisa.ResourceManager("@py")
    client = rm.open_resource(socket_name, read_termination="\n", write_termination="\n")
    client.write("ROUT:CLOS (@1%04d)" % RELAY)
    if client.query("ROUT:CLOS? (@1%04d)" % RELAY).strip() != "1":
        fail("PyVISA-py could not close relay %d on the server" % RELAY)
    if not wait_for(lambda: any(read[2 * RELAY] == "1" for read in closed_list_reads(trace()))):
        fail("%s: no tick read relay %d closed" % (resource, RELAY), trace(), output_text())
    print("ok: %s: live, continuous update read relay %d closed by PyVISA-py" % (resource, RELAY))
    client.write("ROUT:OPEN (@1%04d)" % RELAY)
    client.query("*OPC?")
    client.close()
    rm.close()

    if program.poll() is not None:
        fail("%s: the program ended early (status %d)" % (resource, program.returncode),
             trace(), output_text())
    program.terminate()
    program.wait(timeout=10)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sfp, server_program, library, benches = sys.argv[1:]
    work = tempfile.mkdtemp()
    atexit.register(shutil.rmtree, work, True)
    server = Server(server_program, os.path.join(benches, "default.json"))
    socket_name = "TCPIP0::127.0.0.1::%d::SOCKET" % server.ports["socket"]
    instr_name = "TCPIP0::127.0.0.1::gpib0,72::INSTR"
    run_panel(sfp, library, instr_name,
              {"name": instr_name, "portmapper": server.ports["portmapper"]}, socket_name, work)
    run_panel(sfp, library, socket_name, socket_name, socket_name, work)
    server.stop()


if __name__ == "__main__":
    main()
