# Broadband RT60 (T30, Schroeder integration) of factory presets rendered through the built plug-in,
# wet only (Mix 100 %), from a stereo unit impulse at 48 kHz.
#   python3 tools/preset-archive/measure-presets.py RENDER PLUGIN PRESET.qwp...
# RENDER is tools/verro-render, PLUGIN the built Verro.clap; the presets come from
# verro-preset-archive --presets DIR.
import math, os, struct, subprocess, sys, tempfile

RENDER, PLUGIN = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp()
IMPULSE = os.path.join(WORK, 'impulse.wav')

def write_impulse(path, rate=48000):
    frames = b''.join(struct.pack('<hh', 32767, 32767) if i == 0 else b'\0\0\0\0' for i in range(rate))
    header = b'RIFF' + struct.pack('<I', 36 + len(frames)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 2, rate, rate * 4, 4, 16)
    open(path, 'wb').write(header + b'data' + struct.pack('<I', len(frames)) + frames)

write_impulse(IMPULSE)
def values(path):
    b = open(path,'rb').read()
    n = struct.unpack('<i', b[8:12])[0]
    return list(struct.unpack('<%df' % n, b[12:12+4*n]))
def rt(path):
    b = open(path,'rb').read()
    i = b.find(b'data'); size = struct.unpack('<I', b[i+4:i+8])[0]
    raw = b[i+8:i+8+size]; n = len(raw)//8
    s = struct.unpack('<%df' % (2*n), raw[:8*n])
    e = [s[2*i]**2 + s[2*i+1]**2 for i in range(n)]
    tot = 0; edc = [0]*n
    for i in range(n-1, -1, -1):
        tot += e[i]; edc[i] = tot
    if tot <= 0: return None
    db = [10*math.log10(x/tot) if x > 0 else -200 for x in edc]
    t5 = next(i for i,d in enumerate(db) if d <= -5); 
    t35 = next((i for i,d in enumerate(db) if d <= -35), None)
    if t35 is None: return None
    return 2*(t35 - t5)/48000
for preset in sys.argv[3:]:
    v = values(preset)
    sets = []
    for i, x in enumerate(v):
        sets += ['--set', '%d=%r' % (i, x)]
    sets += ['--set', '6=100']
    space = v[0]
    out = os.path.join(WORK, 'out.wav')
    r = subprocess.run([RENDER, '--plugin', PLUGIN, '--in', IMPULSE, '--out', out, '--tail', '14'] + sets,
                       capture_output=True, text=True)
    if r.returncode != 0:
        print(preset, 'render failed', r.stderr[:300]); continue
    print('%-40s RT60 %.2f s' % (os.path.basename(preset), rt(out) or -1))
