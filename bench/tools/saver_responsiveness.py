#!/usr/bin/env python3
"""How fast the saver ends on crafted slow shows: a key press in full screen and a
termination request (SIGTERM) in the windowed test mode, sent while the show loads and while
it plays, each under its own virtual X server. Reports the time from the request to the end of
the process and checks it against a bound of one second. Outside the unit suite:

    bench/tools/saver_responsiveness.py BUILD_DIR [--keep DIR] [--bound SECONDS]

Needs Xvfb and xdotool. The shows:
  pictures  four 8192 x 8192 PNG pictures (each 256 MiB decoded), the first the background
  waves     1024 wave objects on one slide (the most a list takes; slow frames)
"""
import base64, json, os, shutil, signal, struct, subprocess, sys, tempfile, time, zlib


def png(w, h):
    row = b'\x00' + b'\x40\x80\xc0\xff' * w
    comp = zlib.compressobj(6)
    data = b''.join(comp.compress(row) for _ in range(h)) + comp.flush()
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
        chunk(b'IDAT', data) + chunk(b'IEND', b'')


TIMELINE = {"class": "DS_TimeLineControl", "version": 1, "mode": 0, "fadeStyle": 0,
            "hiddenDuration": {"min": 0, "max": 0}, "visibleDuration": {"min": 100, "max": 100},
            "fadeIn": 0, "fadeOut": 0, "envelopes": []}
MASK = "{6D0E4A10-3C1B-4B7E-9A51-0C2F7A3E1002}"


def waves(name):
    return {"class": "DS_WavesFX", "version": 1, "amplitude": 30, "wavelength": 50, "waveAngle": 90, "crossWaves": 0,
            "fx": {"class": "DS_FX_Constructor", "version": 3, "speed": 25, "readsScene": 0, "maskId": MASK,
                   "maskName": "m", "maskFlag": True, "effectFile": {"name": "common_res.dll", "number": 77},
                   "maskScale": 50, "region": {f"corner{i}": {"x": 0.0, "y": 0.0, "z": 0.0} for i in range(4)},
                   "regionFlag": 0,
                   "object": {"class": "DS_ABObj_Constructor", "version": 3, "name": name, "depth": 100,
                              "timeline": TIMELINE}}}


def show(objects, files=(), picture={"name": "common_res.dll", "number": 5}):
    slide = {"class": "DS_SlideContainer", "version": 5, "hold": 0, "fadeIn": 0.0, "fadeOut": 0.0,
             "displayTime": 60.0, "spare": 0, "name": "slow", "objectLoopPeriod": 1000,
             "background": {"class": "DS_2D_Light", "version": 3, "picture": picture,
                            "camera": {"class": "DSM_Camera", "version": 3, "mode": 0, "viewWidth": 0, "viewHeight": 0,
                                       "keyPoints": [], "zoom": 100, "speed": 0,
                                       "borderPicture": {"name": "common_res.dll", "number": 6}}},
             "objects": objects, "sounds": []}
    return {"root": {"class": "DS_SlideShow_Light", "version": 1, "slides": [slide], "audioFiles": []},
            "resources": {"class": "DS_DocResManager", "version": 3, "embeddedFiles": list(files), "frameTimes": [],
                          "embeddedEffects": [],
                          "embeddedImages": [{"guid": MASK, "name": "m", "flag": True, "picture": {"embedBlob": "mask.png"}}]}}


def generate():
    open('mask.png', 'wb').write(png(64, 64))
    big = png(8192, 8192)
    for i in range(4):
        open(f'big{i}.png', 'wb').write(big)
    json.dump(embed(show([], files=[{"name": f"big{i}.png", "number": 1, "links": [{"embedLink": f"big{i}.png"}]}
                                    for i in range(4)], picture={"name": "big0.png", "number": 1})),
              open('pictures.json', 'w'))
    json.dump(embed(show([waves(f"w{i}") for i in range(1024)])), open('waves.json', 'w'))


def embed(node):
    """The asset markers in the stream's own forms (base64 payloads)."""
    if isinstance(node, list):
        return [embed(x) for x in node]
    if isinstance(node, dict):
        if 'embedLink' in node or 'embedBlob' in node:
            name = node.get('embedLink') or node.get('embedBlob')
            data = open(name, 'rb').read()
            b64 = base64.b64encode(data).decode()
            if 'embedLink' in node:
                return {"resourceId": 0, "moduleName": "", "size": len(data), "payload": b64, "path": name}
            return {"name": name, "size": len(data), "data": b64}
        return {k: embed(v) for k, v in node.items()}
    return node


def start_x(display):
    x = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
            return x
        time.sleep(0.05)
    return x


def measure(exe, mode, how, after, display):
    """Starts `exe` in `mode`, waits `after` seconds, asks it to end (`how`: key or term) and
    returns (seconds to end, exit status) — seconds None when it did not end within 10 s. The
    wait counts from when the saver's window shows."""
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
    env.setdefault("XDG_CONFIG_HOME", os.path.abspath("config"))
    p = subprocess.Popen([exe, mode], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # Input reaches a window only once it is there: the wait starts when it shows.
    for _ in range(200):
        if p.poll() is not None or subprocess.run(["xdotool", "search", "--name", "Glimwright"], env=env,
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.05)
    time.sleep(after)
    if p.poll() is not None:
        return None, p.returncode, "ended before the request: " + p.stderr.read().decode(errors="replace")[-200:]
    sent = time.monotonic()
    if how == "key":
        subprocess.run(["xdotool", "key", "space"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        return None, None, "still running 10 s after the request"
    return time.monotonic() - sent, p.returncode, ""


def main():
    build = os.path.abspath(sys.argv[1])
    tool = os.path.join(build, "tools", "glimwright-tool", "glimwright-tool")
    saver = os.path.join(build, "src", "app", "glimwright")
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    bound = float(sys.argv[sys.argv.index("--bound") + 1]) if "--bound" in sys.argv else 1.0
    work = keep or tempfile.mkdtemp(prefix="gw-responsive-")
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    generate()
    display = ":%d" % (90 + os.getpid() % 50)
    xserver = start_x(display)
    failures = 0
    try:
        for name in ("pictures", "waves"):
            for cmd in (["compile", name + ".json", "-o", name + ".show"],
                        ["bundle", name + ".show", "-o", name + ".saver", "--saver", saver]):
                r = subprocess.run([tool] + cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                if r.returncode != 0:
                    print(f"{name}: {cmd[0]} failed: {r.stdout.decode(errors='replace').strip()[-300:]}")
                    failures += 1
                    break
            else:
                exe = os.path.abspath(name + ".saver")
                for mode, how in (("/s", "key"), ("/t", "term"), ("/s", "term")):
                    for after in (0.3, 1.5, 4.0):
                        took, status, note = measure(exe, mode, how, after, display)
                        ok = took is not None and took <= bound
                        failures += not ok
                        shown = f"{took:.3f} s" if took is not None else "-"
                        print(f"{name:9} {mode} {how:4} after {after:3.1f} s: ended in {shown} (exit {status})"
                              f" {'ok' if ok else 'OVER THE BOUND'} {note}", flush=True)
    finally:
        xserver.terminate()
        xserver.wait()
    if not keep:
        shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
