# An interrupt while an archive is written over another removes the half-written one and
# changes nothing else: the old archive and its backup stay as they were.
mkdir tree && head -c 40000000 /dev/urandom > tree/big && printf 1 > tree/small
"$PBO" pack -q tree && cp tree.pbo before.pbo && printf old > tree.pbo.bak
set -m # background jobs take interrupts as a terminal's foreground job does
for signal in INT TERM HUP; do
    {
        VELKOR_THREADS=1 "$PBO" pack -q --compress tree &
        pid=$!
        until ls tree.pbo.~* >/dev/null 2>&1 || ! kill -0 $pid; do sleep 0.001; done
        kill -$signal $pid
        wait $pid
        echo "$signal: exit $?"
    } 2>/dev/null
    ls
    cmp tree.pbo before.pbo && cat tree.pbo.bak && echo
done
