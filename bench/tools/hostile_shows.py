#!/usr/bin/env python3
"""Hostile shows, measured: builds crafted shows (effect macros and loops, tiny pictures of
huge size, thousands of objects, a music file stored as /proc/self/pagemap), compiles them
with glimwright-tool and renders each, reporting wall time and peak memory and checking both
against generous bounds. A benchmark-style check, outside the unit suite:

    bench/tools/hostile_shows.py BUILD_DIR [--keep DIR]
"""
import base64, glob, json, os, shutil, struct, subprocess, sys, tempfile, time, zlib

def generate():

    def png(w, h, rgba=(255, 255, 255, 255)):
        raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
        def chunk(t, d):
            return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
        return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')

    def rle_bmp(w, h):
        b = b'BM' + struct.pack('<III', 60, 0, 58)
        b += struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 1, 2, 0, 0, 1, 0)
        b += struct.pack('<I', 0x336699) + b'\x00\x01'
        assert len(b) == 60
        return b

    open('mask.png', 'wb').write(png(64, 64))
    timeline = {"class": "DS_TimeLineControl", "version": 1, "mode": 0, "fadeStyle": 0,
                "hiddenDuration": {"min": 0, "max": 0}, "visibleDuration": {"min": 100, "max": 100},
                "fadeIn": 0, "fadeOut": 0, "envelopes": []}
    MASK = "{6D0E4A10-3C1B-4B7E-9A51-0C2F7A3E1002}"
    def waves(name="w"):
        return {"class": "DS_WavesFX", "version": 1, "amplitude": 30, "wavelength": 50, "waveAngle": 90, "crossWaves": 0,
                "fx": {"class": "DS_FX_Constructor", "version": 3, "speed": 25, "readsScene": 0, "maskId": MASK,
                       "maskName": "m", "maskFlag": True, "effectFile": {"name": "common_res.dll", "number": 77},
                       "maskScale": 50,
                       "region": {f"corner{i}": {"x": 0.0, "y": 0.0, "z": 0.0} for i in range(4)}, "regionFlag": 0,
                       "object": {"class": "DS_ABObj_Constructor", "version": 3, "name": name, "depth": 100,
                                  "timeline": timeline}}}

    def show(objects, effects=(), files=(), audio=(), picture={"name": "common_res.dll", "number": 5}):
        slide = {"class": "DS_SlideContainer", "version": 5, "hold": 0, "fadeIn": 0.0, "fadeOut": 0.0,
                 "displayTime": 60.0, "spare": 0, "name": "attack", "objectLoopPeriod": 1000,
                 "background": {"class": "DS_2D_Light", "version": 3, "picture": picture,
                                "camera": {"class": "DSM_Camera", "version": 3, "mode": 0, "viewWidth": 0, "viewHeight": 0,
                                           "keyPoints": [], "zoom": 100, "speed": 0,
                                           "borderPicture": {"name": "common_res.dll", "number": 6}}},
                 "objects": objects, "sounds": []}
        return {"root": {"class": "DS_SlideShow_Light", "version": 1, "slides": [slide], "audioFiles": list(audio)},
                "resources": {"class": "DS_DocResManager", "version": 3, "embeddedFiles": list(files), "frameTimes": [],
                              "embeddedEffects": list(effects),
                              "embeddedImages": [{"guid": MASK, "name": "m", "flag": True, "picture": {"embedBlob": "mask.png"}}]}}

    def effect_show(name, fx_text):
        fx_text = fx_text.replace('SceneTex', 'Background')  # what the waves object sets
        head, sep, body = fx_text.partition('technique T')
        open(name + '.fx', 'w').write(head + 'technique Main' + body + 'technique MainFX' + body)
        json.dump(show([waves()], effects=[{"name": "common_res.dll", "number": 77, "links": [{"embedLink": name + ".fx"}]}]),
                  open(name + '.json', 'w'), indent=1)

    # 1a. macros expanding 2^20 and 2^22 times
    for n in (20, 22):
        lines = ["#define M0(x) x"] + [f"#define M{i}(x) M{i-1}(x) M{i-1}(x)" for i in range(1, n + 1)]
        effect_show(f"macro{n}", "param texture SceneTex;\ntechnique T { pass { fragment %{\n" + "\n".join(lines) +
                    f"\nvoid main() {{ gw_FragColor = vec4(0.0); M{n}(gw_FragColor += vec4(0.000001);) }}\n%}} }} }}\n")
    # 1b. a fragment loop with a huge bound
    effect_show("loop", "param texture SceneTex;\ntechnique T { pass { fragment %{\n"
                "void main() { vec4 a = vec4(0.0); for (int i = 0; i < 2000000000; i++) { a += texture(SceneTex, gw_vTexCoord0 + vec2(float(i) * 1e-9)); } gw_FragColor = a; }\n%} } }\n")
    # 1c. the heaviest loop the checks let through: nested to the cost limit
    effect_show("maxcost", "param texture SceneTex;\ntechnique T { pass { fragment %{\n"
                "void main() { vec4 a = vec4(0.0); for (int i = 0; i < 160; i++) { a += texture(SceneTex, gw_vTexCoord0 + vec2(float(i) * 5e-4)); } gw_FragColor = a / 160.0; }\n%} } }\n")
    # 2a. twenty 60-byte BMPs of 8192 x 8192, every one embedded and referenced
    for i in range(20): open(f'big{i}.bmp', 'wb').write(rle_bmp(8192, 8192))
    json.dump(show([], files=[{"name": f"big{i}.bmp", "number": 1, "links": [{"embedLink": f"big{i}.bmp"}]} for i in range(20)],
                   picture={"name": "big0.bmp", "number": 1}), open('bmp20.json', 'w'), indent=1)
    # 2b. 8000 wave objects on one slide
    json.dump(show([waves(f"w{i}") for i in range(8000)]), open('waves8000.json', 'w'))
    json.dump(show([waves(f"w{i}") for i in range(1024)]), open('waves1024.json', 'w'))
    # 2c. the same pictures, each the background of its own short slide
    d = show([], files=[{"name": f"big{i}.bmp", "number": 1, "links": [{"embedLink": f"big{i}.bmp"}]} for i in range(20)])
    base = d["root"]["slides"][0]
    d["root"]["slides"] = []
    for i in range(20):
        s = json.loads(json.dumps(base))
        s["background"]["picture"] = {"name": f"big{i}.bmp", "number": 1}
        s["displayTime"] = 0.05
        d["root"]["slides"].append(s)
    json.dump(d, open('bmp20slides.json', 'w'))
    # 3. a music file stored as /proc/self/pagemap with no bytes
    json.dump(show([], audio=[{"class": "DS_AudioFile", "version": 1, "fileName": "/proc/self/pagemap", "data": {"name": "/proc/self/pagemap", "size": 0, "data": ""}}]),
              open('pagemap.json', 'w'), indent=1)
    # a plain show, to compare
    json.dump(show([waves()]), open('plain.json', 'w'), indent=1)

    # Replace the asset markers by the stream's own forms (what the demo's assembler does).
    def replace(node):
        if isinstance(node, list):
            return [replace(x) for x in node]
        if isinstance(node, dict):
            if 'embedLink' in node or 'embedBlob' in node:
                name = node.get('embedLink') or node.get('embedBlob')
                data = open(name, 'rb').read()
                b64 = base64.b64encode(data).decode()
                if 'embedLink' in node:
                    return {"resourceId": 0, "moduleName": "", "size": len(data), "payload": b64, "path": name}
                return {"name": name, "size": len(data), "data": b64}
            return {k: replace(v) for k, v in node.items()}
        return node
    for f in glob.glob('*.json'):
        d = json.load(open(f))
        json.dump(replace(d), open(f, 'w'))


# Name, seconds and MiB it must stay under (generous: the attacks took minutes and gigabytes).
CASES = [
    ("plain", 60, 1024),
    ("macro20", 60, 1024),
    ("macro22", 60, 1024),
    ("loop", 60, 1024),
    ("maxcost", 120, 1024),
    ("bmp20", 120, 1536),
    ("bmp20slides", 120, 1536),
    ("waves8000", 120, 1536),
    ("waves1024", 300, 1536),
    ("pagemap", 60, 1024),
]


def run(cmd):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    _, status, usage = os.wait4(p.pid, 0)
    out = p.stdout.read().decode(errors="replace")
    return os.waitstatus_to_exitcode(status), time.monotonic() - start, usage.ru_maxrss / 1024.0, out


def main():
    build = os.path.abspath(sys.argv[1])
    tool = os.path.join(build, "tools", "glimwright-tool", "glimwright-tool")
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    work = keep or tempfile.mkdtemp(prefix="gw-hostile-")
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    generate()
    failures = 0
    for name, seconds, mib in CASES:
        code, t, rss, out = run([tool, "compile", name + ".json", "-o", name + ".show"])
        if code != 0:
            print(f"{name}: compile refused ({out.strip().splitlines()[-1] if out.strip() else code})")
            continue
        code, t, rss, out = run([tool, "render", name + ".show", "--out", name + "_frames", "--at", "0,1,2",
                                 "--size", "256x144"])
        ok = t <= seconds and rss <= mib
        failures += not ok
        last = out.strip().splitlines()[-1] if out.strip() else ""
        print(f"{name}: exit {code}, {t:.1f} s, {rss:.0f} MiB peak {'ok' if ok else 'OVER THE BOUND'}  {last[:160]}")
    if not keep:
        shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
