# A DEST ending in .pbo, in any case, names the archive, unless it is a folder; "-" as DEST
# or -o is standard output, which a terminal cannot take. The archive for standard output
# is written into a folder of the tool's own, which is gone after the pack, also when the
# reader stops early; -v then names the entries on standard error. No file "-" is made.
export TMPDIR=$PWD/tmp && mkdir tmp
mkdir -p mymod/sub && printf abc > mymod/a.txt && printf de > mymod/sub/b.txt
touch -d @1120737600 mymod/a.txt mymod/sub/b.txt && mkdir folder.pbo
"$PBO" pack -q mymod mymod.pbo && "$PBO" pack -q mymod out/Deep.PBO && "$PBO" pack -q mymod folder.pbo
find . -path ./mymod -prune -o -print | sort
"$PBO" pack mymod - | cmp - mymod.pbo && "$PBO" pack -o - mymod | cmp - mymod.pbo && echo same bytes
"$PBO" pack -v -o - --compress mymod 2>&1 >/dev/null
head -c 20000000 /dev/urandom > mymod/big && "$PBO" pack -q mymod - | head -c 4 && echo
script -qec "\"$PBO\" pack mymod -; echo exit \$?" /dev/null </dev/null
ls -A tmp && ls -- - 2>/dev/null
# An interrupt while the archive for standard output is written leaves nothing behind.
set -m # background jobs take interrupts as a terminal's foreground job does
head -c 40000000 /dev/urandom > mymod/big
VELKOR_THREADS=1 "$PBO" pack -q --compress mymod - >/dev/null &
pid=$!
until ls tmp/*/mymod.pbo.~* >/dev/null 2>&1 || ! kill -0 $pid; do sleep 0.001; done
kill -INT $pid
wait $pid 2>/dev/null
echo "interrupted: exit $?" && ls -A tmp
