# Mutates the SELECT/BRANCH/ON/LOOKUP lines of the e2e programs and compiles each mutant with a
# sanitizer build of the compiler chain; reports any sanitizer finding, crash or hang.
# Not run by ctest. Usage (a build configured with -fsanitize=address,undefined):
#   python3 tests/fuzz/table_statements_mutate.py build-asan/dist 300 [seed]
import os, random, subprocess, sys, tempfile, shutil
dist, count = sys.argv[1], int(sys.argv[2])
srcs = ["select_case.bas", "branch_on.bas", "lookup.bas"]
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e") + "/"
keys = ("SELECT", "CASE", "BRANCH", " ON ", "ON ", "LOOKUP", "LOOKDOWN", "TCASE", "ENDSELECT", "END SELECT")
tokens = [",", "[", "]", ":", "TO", "ELSE", "-", "~", "\"", "<", ">=", "!", "=", "*", "WREG", "65536", "256", "(", ")", "  ", "GOSUB", "GOTO", "$", "%", "''"]
random.seed(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
bad = 0
for n in range(count):
    src = random.choice(srcs)
    lines = open(root + src).read().split("\n")
    idx = [i for i, l in enumerate(lines) if any(k in l.upper() for k in keys)]
    for _ in range(random.randint(1, 4)):
        i = random.choice(idx)
        l = lines[i]
        p = random.randint(0, len(l))
        r = random.random()
        if r < 0.35 and l:
            q = min(len(l), p + random.randint(1, 6)); l = l[:p] + l[q:]
        elif r < 0.7:
            l = l[:p] + random.choice(tokens) + l[p:]
        elif r < 0.85:
            del lines[i]; idx = [j for j in idx if j < len(lines)] or [0]; continue
        else:
            lines.insert(i, l)
        lines[i] = l
    d = tempfile.mkdtemp()
    f = os.path.join(d, "m.bas")
    open(f, "w").write("\n".join(lines))
    try:
        env = dict(os.environ, ASAN_OPTIONS="log_path=%s/asan" % d, UBSAN_OPTIONS="print_stacktrace=1:log_path=%s/ubsan" % d)
        pr = subprocess.run([os.path.join(dist, "tarvel"), f], capture_output=True, text=True, timeout=120, cwd=d, env=env)
        logs = [x for x in os.listdir(d) if x.startswith(("asan", "ubsan"))]
        if logs: out = "".join(open(os.path.join(d, x)).read() for x in logs)
        else: out = pr.stdout + pr.stderr
        out = pr.stdout + pr.stderr
        if logs or "Sanitizer" in out or "runtime error" in out or pr.returncode < 0:
            bad += 1
            shutil.copy(f, os.path.join(tempfile.gettempdir(), "table_mutant_bad%d.bas" % n))
            print("FINDING", n, src, out[-2000:])
    except subprocess.TimeoutExpired:
        bad += 1; shutil.copy(f, os.path.join(tempfile.gettempdir(), "table_mutant_hang%d.bas" % n)); print("HANG", n, src)
    shutil.rmtree(d, ignore_errors=True)
print("mutants", count, "findings", bad)
