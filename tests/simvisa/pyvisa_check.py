#!/usr/bin/python3
"""Checks libsimvisa.so with a VISA client nobody here wrote: Debian's PyVISA.

Usage: pyvisa_check.py <path of libsimvisa.so>
Talks to the default bench's switchbox and fails with a message on any fault.
"""
import os
import sys

os.environ.pop("SIMVISA_BENCH", None)  # the built-in default bench

try:
    import pyvisa
except ImportError as error:
    sys.exit("FAIL: pyvisa cannot be imported by %s (%s); install Debian's python3-pyvisa"
             % (sys.executable, error))


def check(what, got, expected):
    if got != expected:
        sys.exit("FAIL: %s: got %r, expected %r" % (what, got, expected))
    print("ok: %s: %r" % (what, got))


def expect_not_supported(what, call):
    """The call must raise VisaIOError with VI_ERROR_NSUP_OPER (no AttributeError)."""
    try:
        call()
    except pyvisa.errors.VisaIOError as error:
        check(what, error.error_code, pyvisa.constants.StatusCode.error_nonsupported_operation)
        return
    sys.exit("FAIL: %s: no VisaIOError" % what)


def main():
    library = sys.argv[1]
    rm = pyvisa.ResourceManager(library)
    check("list_resources", rm.list_resources(), ("GPIB-VXI0::72::INSTR",))
    switchbox = rm.open_resource("GPIB-VXI0::72::INSTR",
                                 resource_pyclass=pyvisa.resources.MessageBasedResource)
    check("*IDN?", switchbox.query("*IDN?").strip(), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00")
    switchbox.write("ROUT:CLOS (@10005)")
    check("ROUT:CLOS? (@10005)", switchbox.query("ROUT:CLOS? (@10005)").strip(), "1")
    check("SYST:ERR?", switchbox.query("SYST:ERR?").strip(), '0,"No error"')
    check("functions PyVISA looked for and did not find",
          sorted(getattr(rm.visalib.lib, "_functions_failed", [])), [])
    expect_not_supported("enable_event", lambda: switchbox.enable_event(
        pyvisa.constants.EventType.service_request, pyvisa.constants.EventMechanism.queue))
    expect_not_supported("wait_on_event", lambda: switchbox.wait_on_event(
        pyvisa.constants.EventType.service_request, 0))
    expect_not_supported("assert_trigger", switchbox.assert_trigger)
    check("after the refusals, *OPC?", switchbox.query("*OPC?").strip(), "1")
    switchbox.close()
    rm.close()
    print("ok: session and resource manager closed")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: pyvisa_check.py <libsimvisa.so>")
    main()
