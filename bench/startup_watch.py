#!/usr/bin/env python3
"""Times one start of a program until its window is loaded and painted, for bench/startup.sh.

    startup_watch.py TITLE-REGEX COMMAND [ARGUMENT...]

Starts COMMAND and reads its window straight from the X server ($DISPLAY) every few milliseconds:
from the moment a top-level window whose title matches TITLE-REGEX is viewable, every picture of it
is kept as a checksum with its time. Once the picture has not changed for a while, the window is
painted: the time is that of the first picture that already showed what it finally shows. A window
mapped empty, or painted once before its content came, does not count. Prints "MS KB": those
milliseconds, and the program's peak resident memory (VmHWM) at that point. Then ends the program
and returns only once its window is gone, so that the next start meets no window of this one.
"""
import ctypes
import ctypes.util
import re
import subprocess
import sys
import time
import zlib

SETTLED_S = 1.0  # unchanged this long: painted
# Between two pictures: reading them back to back keeps the server busy enough to slow the
# program being timed (by some 4 ms of a bare window's 70 here).
PAUSE_S = 0.002
TIMEOUT_S = 60.0


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                   ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]

# A window that goes while it is read is an error the default handler would end this script for.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("startup_watch: no X display")
root = x11.XDefaultRootWindow(display)
WM_NAME = x11.XInternAtom(display, b"WM_NAME", 0)
ANY_PROPERTY_TYPE = 0


def top_level_windows():
    parent, root_return = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return []
    windows = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    return windows


def title_of(window):
    # Whatever its type: JUCE writes the name as UTF8_STRING, which XFetchName refuses.
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    items, after, value = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, WM_NAME, 0, 4096, 0, ANY_PROPERTY_TYPE,
                              ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(items),
                              ctypes.byref(after), ctypes.byref(value)) != 0 or not value:
        return None
    text = ctypes.string_at(value, items.value).decode("utf-8", "replace") if actual_format.value == 8 else None
    x11.XFree(value)
    return text


def attributes_of(window):
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return None
    return attributes


def find_window(pattern, viewable=True):
    for window in top_level_windows():
        title = title_of(window)
        if title is not None and pattern.search(title):
            attributes = attributes_of(window)
            if attributes is not None and (attributes.map_state == IS_VIEWABLE or not viewable):
                return window, attributes
    return None, None


def picture_checksum(window, attributes):
    image = x11.XGetImage(display, window, 0, 0, attributes.width, attributes.height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    size = image.contents.bytes_per_line * image.contents.height
    checksum = zlib.crc32(ctypes.string_at(image.contents.data, size))
    x11.XFree(image.contents.data)
    x11.XFree(image)
    return checksum


def peak_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    pattern = re.compile(sys.argv[1])
    command = sys.argv[2:]
    if find_window(pattern)[0] is not None:
        sys.exit("startup_watch: a window of that title is already there")

    start = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pictures = []  # (seconds since start, checksum), one for each change
    try:
        window = None
        while pictures == [] or now - pictures[-1][0] < SETTLED_S:
            now = time.monotonic() - start
            if now > TIMEOUT_S or program.poll() is not None:
                sys.exit("startup_watch: no window of that title that settled")
            # The title may change while it loads, and the size with it.
            title = title_of(window) if window is not None else None
            if title is None or not pattern.search(title):
                window, attributes = find_window(pattern)
                pictures.clear()
                if window is None:
                    time.sleep(PAUSE_S / 2)
                continue
            attributes = attributes_of(window)
            if attributes is None:
                continue
            time.sleep(PAUSE_S)
            now = time.monotonic() - start
            checksum = picture_checksum(window, attributes)
            if checksum is not None and (pictures == [] or pictures[-1][1] != checksum):
                pictures.append((now, checksum))
        print("%d %d" % (round(pictures[-1][0] * 1000.0), peak_kb(program.pid)))
    finally:
        program.kill()
        program.wait()
        # The server drops the window with its client's connection; the next round waits for that.
        deadline = time.monotonic() + 10
        while find_window(pattern, viewable=False)[0] is not None and time.monotonic() < deadline:
            time.sleep(0.002)


if __name__ == "__main__":
    main()
