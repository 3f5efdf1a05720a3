a.o: C:x b%c d:e:f \
  g\ h % # note

x%: y
