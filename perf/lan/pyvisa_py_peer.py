#!/usr/bin/python3
"""The peer of perf_lan: PyVISA-py's own clients on the same server.

Usage: pyvisa_py_peer.py PORTMAPPER_PORT SOCKET_PORT
Reads one line per round trip asked for, "vxi11" or "socket", does one
ROUT:CLOS? (@10005) round trip with that client and answers the seconds it
took. PyVISA-py asks the portmapper on port 111; here it is told the
server's own portmapper port instead, so that no namespace is needed.
"""
import sys
import time

import pyvisa
from pyvisa_py.protocols import rpc

rpc.PMAP_PORT = int(sys.argv[1])
rm = pyvisa.ResourceManager("@py")
clients = {
    "vxi11": rm.open_resource("TCPIP0::127.0.0.1::inst0::INSTR"),
    "socket": rm.open_resource("TCPIP0::127.0.0.1::%s::SOCKET" % sys.argv[2],
                               read_termination="\n", write_termination="\n"),
}
print("ready", flush=True)
for line in sys.stdin:
    client = clients[line.strip()]
    start = time.perf_counter()
    answer = client.query("ROUT:CLOS? (@10005)")
    took = time.perf_counter() - start
    if answer.strip() != "0":
        print("error %r" % answer, flush=True)
        break
    print("%.9f" % took, flush=True)
