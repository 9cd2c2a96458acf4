# --mtime WHEN gives every entry that time: @SECONDS, or a date and time in UTC (an offset
# moves it to UTC). Anything else, or a time the archive's 32-bit stamp cannot hold, is a
# usage error and writes nothing.
mkdir tree && printf abc > tree/a.txt && mkdir tree/sub && printf x > tree/sub/b.txt
for when in @0 @1120737600 @-86400 @2147483647 2024-05-01 2024-02-29T23:59:59Z \
    '2024-05-01 12:00' 2024-05-01T14:00:00+02:00 2024-05-01T00:30:00-01:00; do
    "$PBO" pack -q --mtime "$when" tree -o a.pbo && echo "$when: $("$PBO" list a.pbo | cut -c35-53 | sed -n '2,3p' | uniq)"
done
rm -f a.pbo*
for when in 2023-02-29 2024-13-01 2024-05-01T24:00:00Z 2024-05-01T12:00:00+2 @ @12x 12 \
    @2147483648 2038-01-19T03:14:08Z 1901-12-13T20:45:51Z yesterday; do
    "$PBO" pack -q --mtime "$when" tree -o a.pbo 2>err
    echo "exit $?: $(head -1 err)"
done
rm err && ls
# SOURCE_DATE_EPOCH clamps: a time after it becomes it, one before it stays; --mtime wins.
touch -d @1120737600 tree/a.txt && touch -d @1700000000 tree/sub/b.txt
SOURCE_DATE_EPOCH=1500000000 "$PBO" pack -q tree -o a.pbo && "$PBO" list a.pbo | cut -c35- | sed -n '2,3p'
SOURCE_DATE_EPOCH=1500000000 "$PBO" pack -q tree -o a.pbo --mtime @1 && "$PBO" list a.pbo | cut -c35- | sed -n 2p
SOURCE_DATE_EPOCH= "$PBO" pack -q tree -o a.pbo && "$PBO" list a.pbo | cut -c35- | sed -n 3p
SOURCE_DATE_EPOCH=2024-05-01 "$PBO" pack -q tree -o a.pbo 2>&1 | head -1
